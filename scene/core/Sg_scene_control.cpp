// Style application, data binding and the action place of TsgControl.
//
// Style application swallows every failure: a broken style leaves the control unstyled rather
// than failing the window, and says so (sgNotice). What it must never leave behind is a scene whose
// updates stay suppressed, so the suppression taken while a loading control is styled is given back
// by a scope guard, also when finding or cloning the style raises.
#include "scene/core/Sg_scene_control.h"

#include "scene/core/Sg_scene_actions.h"
#include "scene/core/Sg_scene_bindinglist.h"
#include "scene/core/Sg_scene_iscene.h"
#include "scene/core/Sg_scene_notice.h"
#include "scene/core/Sg_scene_stylesource.h"

#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <optional>
#include <utility>

DBI_PUBLISH(TsgControl) {
    p.String("Resource", &TsgControl::Resource, &TsgControl::SetResource);
}

namespace {

// A clone read from a stream has had Loaded already; one still marked loading (a tree built by
// hand while loading) gets it here, parents before children.
void FinishLoading(TsgObject* O) {
    if (O->HasState(csLoading)) {
        O->Loaded();
        O->ClearStateFlags(csLoading);
    }
    for (int i = 0; i < O->ChildrenCount(); ++i)
        FinishLoading(O->GetChild(i));
}

// Styles may hold controls that wear styles of their own. A sheet whose style holds a control
// wearing that same style would otherwise clone itself once more on every paint, without end.
constexpr int kMaxStyleNesting = 64;

bool NestedTooDeep(TsgObject* C) {
    int controls = 0;
    for (TsgObject* o = C->Parent(); o; o = o->Parent())
        if (o->IsControl() && ++controls > kMaxStyleNesting)
            return true;
    return false;
}

std::vector<TsgControl*>& WithActions() {
    static std::vector<TsgControl*> controls;
    return controls;
}

void ForgetActionOf(TsgControl* C) {
    std::vector<TsgControl*>& controls = WithActions();
    controls.erase(std::remove(controls.begin(), controls.end(), C), controls.end());
}

} // namespace

// A control's part in bindings: its link to its source and the controls bound to it. Each
// direction is a link of its own, so two controls bound to each other, or a ring of them, go in
// any order.
struct TsgControl::TBinding {
    TsgObjectLink<TsgControl> Source;
    TsgBindingList Bound;
    // Waits to be handed its source's value: bound while a stream was read, the control takes
    // it once the whole stream is in (SettleReadBindings); one of a ring whose values are going
    // round it, it takes it in its turn (SettleRing).
    bool Unsettled = false;
    // The last walk up the sources that passed this control.
    uint64_t Walk = 0;
    // When a stream bound the control, counted in the bindings streams made: of a ring the
    // stream bound, the control bound last closed it.
    uint64_t BoundAt = 0;
};

TsgControl::TsgControl(TComponent* AOwner) : TsgVisualObject(AOwner) {}

TsgControl::~TsgControl() {
    if (FActionLink)
        ForgetActionOf(this);
    delete FActionLink;
    FActionLink = nullptr;
    if (FBinding) {
        ForgetPendingPasses();
        while (TsgControl* last = FBinding->Bound.Last())
            RemoveBindingObject(last);
        SetBindingSource(nullptr);
    }
    sgForgetStyleSource(this);
    BeforeDestruction();
}

UnicodeString TsgControl::StyleNameOf(const TClassInfo& AClass) {
    const UnicodeString name(AClass.ClassName());
    return (name.Length() > 3 ? name.SubString(4, name.Length() - 3) : UnicodeString()) +
           UnicodeString(u"style");
}

void TsgControl::SetResource(const UnicodeString& Value) {
    if (Value == FResource)
        return;
    FResource = Value;
    FNeedStyleLookup = true;
    if (!Loading())
        ApplyResource();
}

void TsgControl::ApplyResource() {
    TsgVisualObject::ApplyResource();
    if (!FNeedStyleLookup)
        return;
    FNeedStyleLookup = false;
    if (NestedTooDeep(this)) {
        sgNotice(AnsiString("Styles nest too deep (a style holding a control of itself?); the ") +
                 ClassName() + " stays unstyled");
        return;
    }
    try {
        TsgObject* S = GetResourceObject();
        if (!S)
            return;
        try {
            FinishLoading(S);
            IsgScene* scene = Scene();
            std::optional<TsgSceneUpdatesOff> suppression;
            if (scene && Loading())
                suppression.emplace(scene);
            InstallStyle(S);
        } catch (...) {
            if (S != FResourceLink)
                S->Free();
            throw;
        }
        MarkEffectsDirty();
    } catch (const std::exception& E) {
        // A style that cannot be found, cloned or applied leaves the control without it.
        sgNotice(AnsiString("The style of the ") + ClassName() + " could not be applied (" +
                 E.what() + "); the control stays unstyled");
    } catch (...) {
        sgNotice(AnsiString("The style of the ") + ClassName() +
                 " could not be applied; the control stays unstyled");
    }
}

void TsgControl::InstallStyle(TsgObject* S) {
    if (FResourceLink) {
        FreeStyle();
        TsgObject* old = FResourceLink;
        FResourceLink = nullptr;
        old->Free();
    }
    // The clone has no parent yet, so the alignment is taken without laying anything out; the
    // clone is fresh, so its effect cache starts out stale.
    if (TsgVisualObject* v = S->Visual()) {
        v->SetAlign(vaContents);
        v->SetDesignHide(false);
    }
    FResourceLink = S;
    AddObject(S);
    S->SetIndex(0);
    S->SetStored(false);
    if (TsgVisualObject* v = S->Visual())
        v->Lock();
    ApplyStyle();
}

void TsgControl::ApplyStyle() {
    if (IsFocused() && CanFocused()) {
        RecalcUpdateRect();
        Repaint();
        StartTriggerAnimation(this, "IsFocused");
        ApplyTriggerEffect(this, "IsFocused");
    }
}

void TsgControl::UpdateResource() {
    if (Loading() || HasState(csDestroying))
        return;
    TsgVisualObject::UpdateResource();
    FNeedStyleLookup = true;
    ApplyResource();
}

TsgObject* TsgControl::FindResource(const UnicodeString& AResource) {
    if (FResourceLink)
        if (TsgObject* found = FResourceLink->FindResource(AResource))
            return found;
    return TsgVisualObject::FindResource(AResource);
}

void TsgControl::BeforePaint() {
    TsgVisualObject::BeforePaint();
    ApplyResource();
}

void TsgControl::EnterFocus() {
    ApplyResource();
    // The focus entry proper (state, OnFocus, the focus trigger) runs once, when the scene has
    // handed the focus to this control.
    IsgScene* scene = Scene();
    if (!IsFocused() && scene && scene->GetFocused() == this)
        TsgVisualObject::EnterFocus();
}

// The scene enters the focus of the new object itself; the style is applied here as well for a
// control that is already focused or stands in no scene.
void TsgControl::SetFocus() {
    if (IsgScene* scene = Scene())
        scene->SetFocused(this);
    ApplyResource();
}

void TsgControl::Loaded() {
    TsgVisualObject::Loaded();
    if (FBinding && FBinding->Unsettled)
        SettleReadBindings();
    if (IsgScene* scene = Scene())
        if (scene->GetActiveControl() == this)
            SetFocus();
}

namespace {

AnsiString NameForNotice(const TsgControl* C) {
    return C->Name().IsEmpty() ? AnsiString(C->ClassName()) : C->Name();
}

// Hand-ons that come back round a ring of bound controls to the control whose change set them
// going stop after this many rounds: by then values that can settle have settled. They stop
// sooner when the control that set them going is handed back a value it cannot take and keeps
// the one it handed: each round after would hand the same values as the last.
constexpr int kMaxRounds = 16;

struct TPass {
    TsgControl* Source = nullptr;
    TsgControl* Bound = nullptr;
    // The control whose change set these hand-ons going, and how often they came back to it.
    TsgControl* Origin = nullptr;
    int Rounds = 0;
};

// Values handed along bindings wait here while one is being handed on: a control that takes a
// value hands it to the controls bound to it, and along a long chain of them nested calls would
// run out of stack. The first hand-on works through the queue, one pass after another, each with
// its source's value as it stands then. A control that hands on the value it has just taken
// continues the hand-ons of that pass; any other starts hand-ons of its own.
struct TPendingPasses {
    std::deque<TPass> Passes;
    bool Draining = false;
    TPass Current;
    // What the control that set the current pass going held before the pass handed it a value.
    TsgVariant OriginHeld;
    // Controls of rings that changed by themselves: once the passes waiting are done, the
    // values go round each ring from the control that changed (SettleRing).
    std::deque<TsgControl*> Rings;
    // The controls at which hand-ons that kept coming round a ring were stopped.
    std::vector<TsgControl*> Stopped;
    // The ring whose values are going round it, each member before its source.
    std::vector<TsgControl*> Settling;
};

TPendingPasses& PendingPasses() {
    static TPendingPasses pending;
    return pending;
}

AnsiString CannotAgree(const TsgControl* A, const TsgControl* B) {
    return NameForNotice(A) + " and " + NameForNotice(B) +
           " are bound round a ring whose controls cannot agree on a value; each keeps the one "
           "it holds";
}

// Walks up the sources mark each control they pass with the walk's number, so that a walk that
// comes back to a control it passed knows it is going round a ring.
uint64_t NextWalk() {
    static uint64_t walks = 0;
    return ++walks;
}

} // namespace

TsgControl::TBinding& TsgControl::Binding() {
    if (!FBinding)
        FBinding = std::make_unique<TBinding>();
    return *FBinding;
}

TsgControl* TsgControl::BindingSource() const {
    return FBinding ? FBinding->Source.Get() : nullptr;
}

bool TsgControl::HasBindingObjects() const {
    return FBinding && !FBinding->Bound.Empty();
}

std::vector<TsgControl*> TsgControl::BindingObjects() const {
    return FBinding ? FBinding->Bound.Controls() : std::vector<TsgControl*>();
}

void TsgControl::SetBindingSource(TsgControl* Value) {
    TsgControl* old = BindingSource();
    if (Value == old)
        return;
    if (old)
        old->RemoveBindingObject(this);
    if (!Value && !FBinding)
        return;
    Binding().Source.Set(Value);
    FBinding->Unsettled = Value && Loading();
    if (FBinding->Unsettled) {
        static uint64_t readBindings = 0;
        FBinding->BoundAt = ++readBindings;
    }
    if (Value)
        Value->AddBindingObject(this);
}

void TsgControl::AddBindingObject(TsgControl* AObject) {
    if (!AObject || !Binding().Bound.Add(AObject))
        return;
    // A binding that closes a ring: once AObject has this control's value, the values go round
    // the ring from it. (A control nothing is bound to closes none; a stream's rings are settled
    // once it is in.)
    TPendingPasses& pending = PendingPasses();
    if (AObject->HasBindingObjects() && !AObject->FBinding->Unsettled && InRing(AObject))
        pending.Rings.push_back(AObject);
    PassData(AObject);
    if (!pending.Draining && !pending.Rings.empty())
        HandOnWaiting();
}

void TsgControl::RemoveBindingObject(TsgControl* AObject) {
    if (FBinding)
        FBinding->Bound.Remove(AObject);
}

void TsgControl::ToBindingObjects() {
    if (!HasBindingObjects())
        return;
    // A control of a ring that changed by itself, not by taking its source's value: once its
    // hand-ons are done, its value goes round the ring (SettleRing). A stream's rings are
    // settled once it is in.
    TPendingPasses& pending = PendingPasses();
    const bool handedOn = pending.Draining && pending.Current.Bound == this;
    if (!handedOn && !FBinding->Unsettled && !Loading() && InRing(this))
        pending.Rings.push_back(this);
    FBinding->Bound.ForEach([this](TsgControl* bound) { PassData(bound); });
    if (!pending.Draining && !pending.Rings.empty())
        HandOnWaiting();
}

void TsgControl::ForgetPendingPasses() {
    TPendingPasses& pending = PendingPasses();
    auto forget = [this](TPass& pass) {
        if (pass.Origin == this)
            pass.Origin = nullptr;
        if (pass.Source == this)
            pass.Source = nullptr;
        if (pass.Bound == this)
            pass.Bound = nullptr;
    };
    forget(pending.Current);
    std::replace(pending.Rings.begin(), pending.Rings.end(), this,
                 static_cast<TsgControl*>(nullptr));
    std::replace(pending.Stopped.begin(), pending.Stopped.end(), this,
                 static_cast<TsgControl*>(nullptr));
    std::replace(pending.Settling.begin(), pending.Settling.end(), this,
                 static_cast<TsgControl*>(nullptr));
    auto& passes = pending.Passes;
    if (passes.empty())
        return;
    passes.erase(std::remove_if(passes.begin(), passes.end(),
                                [this](const TPass& pass) {
                                    return pass.Source == this || pass.Bound == this;
                                }),
                 passes.end());
    for (TPass& pass : passes)
        forget(pass);
}

void TsgControl::PassData(TsgControl* Bound) {
    // A control a stream bound takes its source's value once the whole stream is in
    // (SettleReadBindings): handed one now, it would only hand it down the controls bound to it
    // before, each new binding of the stream walking again the chain the last ones made. A member
    // of a ring whose values are going round it waits for its turn (SettleRing).
    if (Bound->FBinding && Bound->FBinding->Unsettled)
        return;
    TPendingPasses& pending = PendingPasses();
    TPass pass{this, Bound, this, 0};
    if (pending.Draining && pending.Current.Bound == this && pending.Current.Origin) {
        pass.Origin = pending.Current.Origin;
        pass.Rounds = pending.Current.Rounds + (this == pass.Origin ? 1 : 0);
        if (pass.Rounds > kMaxRounds || (this == pass.Origin && GetData() == pending.OriginHeld)) {
            StopRounds(pass.Origin);
            return;
        }
    }
    pending.Passes.push_back(pass);
    if (!pending.Draining)
        HandOnWaiting();
}

void TsgControl::HandOnWaiting() {
    TPendingPasses& pending = PendingPasses();
    pending.Draining = true;
    struct TDrained {
        TPendingPasses& Pending;
        ~TDrained() {
            Pending.Passes.clear();
            Pending.Rings.clear();
            Pending.Stopped.clear();
            Pending.Current = TPass();
            Pending.OriginHeld = TsgVariant();
            Pending.Draining = false;
        }
    } drained{pending};
    for (;;) {
        HandOnQueued();
        if (pending.Rings.empty())
            break;
        TsgControl* closing = pending.Rings.front();
        pending.Rings.pop_front();
        if (closing)
            SettleRing(closing);
    }
}

void TsgControl::HandOnQueued() {
    TPendingPasses& pending = PendingPasses();
    while (!pending.Passes.empty()) {
        pending.Current = pending.Passes.front();
        pending.Passes.pop_front();
        TsgControl* bound = pending.Current.Bound;
        if (bound == pending.Current.Origin)
            pending.OriginHeld = bound->GetData();
        pending.Current.Source->HandDataTo(bound);
    }
}

// Only the ring's own repeats end here: the hand-ons of the same change still waiting, down the
// chains and fans bound to the ring's controls, go on, each with the value its source holds.
// What the ring holds when its hand-ons stop is what it keeps; the notice, if the ring is left
// apart, comes once its values are done going round it (SettleRing).
void TsgControl::StopRounds(TsgControl* Origin) {
    std::vector<TsgControl*>& stopped = PendingPasses().Stopped;
    if (std::find(stopped.begin(), stopped.end(), Origin) == stopped.end())
        stopped.push_back(Origin);
}

std::vector<TsgControl*> TsgControl::RingThrough(TsgControl* C) {
    std::vector<TsgControl*> ring;
    const uint64_t walk = NextWalk();
    for (TsgControl* c = C; c && c->FBinding; c = c->BindingSource()) {
        if (c->FBinding->Walk == walk)
            return c == C ? ring : std::vector<TsgControl*>();
        c->FBinding->Walk = walk;
        ring.push_back(c);
    }
    return {};
}

bool TsgControl::InRing(TsgControl* C) {
    const uint64_t walk = NextWalk();
    for (TsgControl* c = C; c && c->FBinding; c = c->BindingSource()) {
        if (c->FBinding->Walk == walk)
            return c == C;
        c->FBinding->Walk = walk;
    }
    return false;
}

// Values going round a ring, from Closing: it keeps what it holds, down from it each member
// takes its source's value in turn, whether or not that source moved, and then Closing takes
// the value that comes back and hands on round the ring until the ring agrees or its hand-ons
// stop. A member that holds the value it is handed would hand nothing on, and a ring walked by
// hand-ons alone stops there, short of the control that changed. A ring left apart is named
// once its values are done.
void TsgControl::SettleRing(TsgControl* Closing) {
    TPendingPasses& pending = PendingPasses();
    struct TSettled {
        std::vector<TsgControl*>& Ring;
        ~TSettled() {
            for (TsgControl* r : Ring)
                if (r && r->FBinding)
                    r->FBinding->Unsettled = false;
            Ring.clear();
        }
    } settled{pending.Settling};
    // Each member before its source, Closing first; a member that goes meanwhile is cleared.
    std::vector<TsgControl*>& ring = pending.Settling;
    ring = RingThrough(Closing);
    if (ring.empty())
        return;
    auto stoppedIn = [&pending](TsgControl* Member) {
        return std::find(pending.Stopped.begin(), pending.Stopped.end(), Member) !=
               pending.Stopped.end();
    };
    // Hand-ons that kept coming back round the ring and were stopped have walked it already,
    // round after round: once more would only hand the same values round again.
    if (std::none_of(ring.begin(), ring.end(), stoppedIn)) {
        for (TsgControl* r : ring)
            r->FBinding->Unsettled = true;
        for (size_t step = ring.size(); step-- > 0;) {
            TsgControl* r = ring[step];
            if (!r)
                return;
            r->FBinding->Unsettled = false;
            if (TsgControl* source = r->BindingSource()) {
                pending.Passes.push_back(TPass{source, r, source, 0});
                HandOnQueued();
            }
        }
    }
    if (std::find(ring.begin(), ring.end(), nullptr) != ring.end())
        return;
    // Named by the control at which its hand-ons were stopped, when they were, else by the
    // first member apart from its source.
    const auto named = std::find_if(ring.begin(), ring.end(), stoppedIn);
    for (TsgControl* r : ring) {
        TsgControl* source = r->BindingSource();
        if (source && r->GetData() != source->GetData()) {
            TsgControl* first = named != ring.end() ? *named : r;
            TsgControl* second = first->BindingSource();
            sgNotice(CannotAgree(first, second ? second : first));
            break;
        }
    }
}

// Settling what a stream bound. While the stream was read no control it bound was handed a
// value: each would have handed it down the controls bound to it before, and a chain bound
// against the order of the stream would have been walked again for every new link. Once the
// stream is in, each control it bound takes its source's value, sources before the controls
// bound to them: a walk down from the first control whose value is given, each bound control
// once. A ring has no first control: its values go round it from the control whose binding
// closed it (SettleReadRing).
void TsgControl::SettleReadBindings() {
    const uint64_t walk = NextWalk();
    TsgControl* top = this;
    FBinding->Walk = walk;
    for (;;) {
        TsgControl* source = top->BindingSource();
        if (!source || !source->FBinding || !source->FBinding->Unsettled)
            break;
        if (source->FBinding->Walk == walk) {
            SettleReadRing(source);
            return;
        }
        source->FBinding->Walk = walk;
        top = source;
    }
    top->FBinding->Unsettled = false;
    if (TsgControl* source = top->BindingSource())
        source->PassData(top);
    HandDownFrom({top});
}

// The control whose binding closed the ring kept its own value while the stream was read: the
// ring's values go round from it as they do from a member that changes (SettleRing).
void TsgControl::SettleReadRing(TsgControl* Member) {
    // Each member before its source.
    std::vector<TsgControl*> ring;
    size_t closing = 0;
    TsgControl* c = Member;
    do {
        if (ring.empty() || c->FBinding->BoundAt > ring[closing]->FBinding->BoundAt)
            closing = ring.size();
        ring.push_back(c);
        c = c->BindingSource();
    } while (c != Member);
    TPendingPasses& pending = PendingPasses();
    pending.Rings.push_back(ring[closing]);
    if (!pending.Draining)
        HandOnWaiting();
    HandDownFrom(ring);
}

void TsgControl::HandDownFrom(std::vector<TsgControl*> Settled) {
    for (size_t next = 0; next < Settled.size(); ++next) {
        TsgControl* c = Settled[next];
        if (!c->FBinding)
            continue;
        for (TsgControl* bound : c->FBinding->Bound.Controls()) {
            if (!bound->FBinding || !bound->FBinding->Unsettled)
                continue;
            bound->FBinding->Unsettled = false;
            c->PassData(bound);
            Settled.push_back(bound);
        }
    }
}

void TsgControl::HandDataTo(TsgControl* Bound) {
    // A text handed to many controls is read where its source keeps it, not copied for each.
    TsgVariant made;
    const TsgVariant* held = HeldData();
    if (!held)
        made = GetData();
    const TsgVariant& value = held ? *held : made;
    try {
        Bound->SetData(value);
    } catch (const EConvertError& e) {
        // The value may be a whole text: the notice quotes the start of it.
        sgNotice(NameForNotice(Bound) + " cannot take the value '" + sgNoticeQuote(value) +
                 "' of " + NameForNotice(this) + ", to which it is bound (" +
                 sgNoticeReason(e.Message(), value) + "); it keeps its own");
    }
}

TBasicAction* TsgControl::GetAction() {
    return FActionLink ? FActionLink->Action() : nullptr;
}

void TsgControl::SetAction(TBasicAction* Value) {
    if (!Value) {
        if (FActionLink)
            ForgetActionOf(this);
        delete FActionLink;
        FActionLink = nullptr;
        return;
    }
    if (!FActionLink) {
        FActionLink = new TsgControlActionLink;
        FActionLink->AssignClient(this);
        WithActions().push_back(this);
    }
    FActionLink->SetAction(Value);
    FActionLink->OnChange = TNotifyEvent::Bind<&TsgControl::DoActionChange>(this);
    ActionChange(Value, Value->HasState(csLoading));
    Value->FreeNotification(this);
}

void TsgControl::DoActionChange(TObject* Sender) {
    if (FActionLink && Sender == FActionLink->Action())
        ActionChange(FActionLink->Action(), false);
}

void TsgControl::ActionChange(TBasicAction* Sender, bool CheckDefaults) {
    auto* action = dynamic_cast<TCustomAction*>(Sender);
    if (!action)
        return;
    if (sgHasCaption(this)) {
        const UnicodeString text = sgCaptionOf(this);
        if (!CheckDefaults || text.IsEmpty() || text == UnicodeString(Name()))
            sgSetCaption(this, action->Caption());
    }
    if (!CheckDefaults || Enabled())
        SetEnabled(action->Enabled());
    if (!CheckDefaults || Hint().IsEmpty())
        SetHint(action->Hint());
    if (!CheckDefaults || Visible())
        SetVisible(action->Visible());
    if (!CheckDefaults || !Events().OnClick)
        EditEvents().OnClick = action->OnExecute();
}

const std::vector<TsgControl*>& TsgControl::ControlsWithActions() {
    return WithActions();
}

void TsgControl::InitiateAction() {
    if (FActionLink)
        FActionLink->Update();
}

void TsgControl::Notification(TComponent* AComponent, TOperation Operation) {
    TsgVisualObject::Notification(AComponent, Operation);
    if (Operation != opRemove || !AComponent)
        return;
    if (FBinding) {
        if (AComponent == FBinding->Source.Get())
            SetBindingSource(nullptr);
        if (auto* bound = dynamic_cast<TsgControl*>(AComponent))
            RemoveBindingObject(bound);
    }
    if (AComponent == FResourceLink)
        FResourceLink = nullptr;
    if (FActionLink && static_cast<TComponent*>(FActionLink->Action()) == AComponent)
        SetAction(nullptr);
}

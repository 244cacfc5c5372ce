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
    // Bound while a stream was read: once the whole stream is in, the control takes its
    // source's value (SettleReadBindings).
    bool Unsettled = false;
    // A notice has named the control as one of a ring whose values do not settle.
    bool Named = false;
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
    if (AObject && Binding().Bound.Add(AObject))
        PassData(AObject);
}

void TsgControl::RemoveBindingObject(TsgControl* AObject) {
    if (FBinding)
        FBinding->Bound.Remove(AObject);
}

void TsgControl::ToBindingObjects() {
    if (HasBindingObjects())
        FBinding->Bound.ForEach([this](TsgControl* bound) { PassData(bound); });
}

namespace {

AnsiString NameForNotice(const TsgControl* C) {
    return C->Name().IsEmpty() ? AnsiString(C->ClassName()) : C->Name();
}

} // namespace

namespace {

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
    // One notice per walk through the queue, however many passes would say the same.
    bool Noticed = false;
    // A stream's bindings are being settled: the settling names a ring that cannot agree once
    // its values have gone round it.
    bool Settling = false;
    // What the control that set the current pass going held before the pass handed it a value.
    TsgVariant OriginHeld;
};

TPendingPasses& PendingPasses() {
    static TPendingPasses pending;
    return pending;
}

void NoticeRing(TPendingPasses& Pending, const AnsiString& Reason) {
    if (Pending.Noticed)
        return;
    Pending.Noticed = true;
    sgNotice(Reason);
}

AnsiString CannotAgree(const TsgControl* A, const TsgControl* B) {
    return NameForNotice(A) + " and " + NameForNotice(B) +
           " are bound round a ring whose controls cannot agree on a value; each keeps the one "
           "it holds";
}

} // namespace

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
    // before, each new binding of the stream walking again the chain the last ones made.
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
    if (pending.Draining)
        return;
    pending.Draining = true;
    pending.Noticed = false;
    struct TDrained {
        TPendingPasses& Pending;
        ~TDrained() {
            Pending.Passes.clear();
            Pending.Current = TPass();
            Pending.OriginHeld = TsgVariant();
            Pending.Draining = false;
        }
    } drained{pending};
    while (!pending.Passes.empty()) {
        pending.Current = pending.Passes.front();
        pending.Passes.pop_front();
        TsgControl* source = pending.Current.Source;
        TsgControl* bound = pending.Current.Bound;
        // Back at the control that set it going, a value that control cannot hold shows a ring
        // that cannot agree. A stream being read is looked over once it is in.
        const bool back = bound == pending.Current.Origin && !bound->Loading() && !pending.Settling;
        const TsgVariant offered = back ? source->GetData() : TsgVariant();
        if (bound == pending.Current.Origin)
            pending.OriginHeld = bound->GetData();
        source->HandDataTo(bound);
        if (back && pending.Current.Source && pending.Current.Bound && bound->GetData() != offered)
            NoticeRing(pending, CannotAgree(bound, source));
    }
}

// Only the ring's own repeats end here: the hand-ons of the same change still waiting, down the
// chains and fans bound to the ring's controls, go on, each with the value its source holds.
void TsgControl::StopRounds(TsgControl* Origin) {
    TsgControl* source = Origin->BindingSource();
    if (Origin->FBinding)
        Origin->FBinding->Named = true;
    // What the ring holds when its hand-ons stop is what it keeps.
    NoticeRing(PendingPasses(), CannotAgree(Origin, source ? source : Origin));
}

// Settling what a stream bound. While the stream was read no control it bound was handed a
// value: each would have handed it down the controls bound to it before, and a chain bound
// against the order of the stream would have been walked again for every new link. Once the
// stream is in, each control it bound takes its source's value, sources before the controls
// bound to them: a walk down from the first control whose value is given, each bound control
// once. A ring has no first control: it takes its values as its bindings would have handed them
// (SettleReadRing), and a ring whose members cannot agree is named.
void TsgControl::SettleReadBindings() {
    struct TSettling {
        bool& Settling;
        const bool Was = Settling;
        ~TSettling() { Settling = Was; }
    } settling{PendingPasses().Settling};
    settling.Settling = true;
    static uint64_t walks = 0;
    const uint64_t walk = ++walks;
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

// The control whose binding closed the ring kept its own value while the stream was read: down
// from it each member takes its source's value in turn, and then the closing binding hands it
// the value that comes back, and on round the ring until the ring agrees or its hand-ons stop.
void TsgControl::SettleReadRing(TsgControl* Member) {
    // Each member after the one it takes its value from.
    std::vector<TsgControl*> ring;
    size_t closing = 0;
    TsgControl* c = Member;
    do {
        if (ring.empty() || c->FBinding->BoundAt > ring[closing]->FBinding->BoundAt)
            closing = ring.size();
        ring.push_back(c);
        c = c->BindingSource();
    } while (c != Member);
    // The closing control comes last, at step n.
    const size_t n = ring.size();
    for (size_t step = 1; step <= n; ++step) {
        TsgControl* r = ring[(closing + n - step) % n];
        r->FBinding->Unsettled = false;
        r->BindingSource()->PassData(r);
    }
    bool named = false;
    for (TsgControl* r : ring)
        named = named || r->FBinding->Named;
    if (!named)
        for (TsgControl* r : ring) {
            TsgControl* source = r->BindingSource();
            if (r->GetData() != source->GetData()) {
                sgNotice(CannotAgree(r, source));
                break;
            }
        }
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

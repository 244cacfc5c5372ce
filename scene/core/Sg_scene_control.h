// TsgControl: a visual object that draws nothing itself but wears a style.
//
// On its first paint or focus a control looks a style tree up by name, clones it and puts the
// clone in as its bottom-most child (child 0), laid out to fill the control; the clone's shapes
// and texts do the drawing and the subclasses reach its named parts through FindResource. The
// lookup order, the default sheet and the application are in Sg_scene_control.cpp and
// Sg_scene_stylelookup.cpp.
//
// Controls also pass data along bindings: a control keeps the list of controls bound to it and
// hands them its data (ToBindingObjects) whenever its value changes. Each direction of a binding
// is a link of its own (a bound control's link to its source, the source's link to each control
// in its list), so two controls bound to each other, or a ring of them, may go in any order.
// A value that changes in a ring goes round it, each member in turn taking its source's value,
// until the ring agrees or its hand-ons stop after a few rounds; a ring whose controls are left
// apart is named in a notice, and the chains and fans bound to the ring still take their
// sources' values. Once a stream is read, every control it bound holds its source's value,
// whatever stands between them, at a cost of one hand-on per binding whatever their order.
#pragma once

#include "scene/core/Sg_scene_visual.h"

#include <memory>
#include <vector>

class TBasicAction;
class TsgControlActionLink;

class TsgControl : public TsgVisualObject {
    DBI_PERSISTENT(TsgControl, TsgVisualObject)

    explicit TsgControl(TComponent* AOwner);
    ~TsgControl() override;

    bool IsControl() const override { return true; }

    // Style.
    const UnicodeString& Resource() const { return FResource; }
    void SetResource(const UnicodeString& Value);
    void ApplyResource() override;
    // The clone of the style tree found for this control (owned by the caller), or nullptr.
    TsgObject* GetResourceObject();
    // The applied clone, child 0; nullptr before the style is applied.
    TsgObject* StyleClone() const { return FResourceLink; }
    bool StyleNeeded() const { return FNeedStyleLookup; }
    void UpdateResource() override;
    TsgObject* FindResource(const UnicodeString& AResource) override;
    void BeforePaint() override;
    void Paint() override {}
    // Applies the style before the focus arrives, so the focus state shows on the new clone.
    void EnterFocus() override;
    void SetFocus();
    // The class style name: the class name without its three-letter prefix, plus "style".
    static UnicodeString StyleNameOf(const TClassInfo& AClass);

    // Data binding.
    TsgControl* BindingSource() const;
    void SetBindingSource(TsgControl* Value);
    // Binds AObject to this control and hands it this control's data; the controls bound before
    // have it already.
    void AddBindingObject(TsgControl* AObject);
    void RemoveBindingObject(TsgControl* AObject);
    // Hands this control's data to every control bound to it, in the order they were bound. A
    // control that cannot take it keeps its own value, and a notice names both.
    void ToBindingObjects();
    bool HasBindingObjects() const;
    // The controls bound to this one, in order.
    std::vector<TsgControl*> BindingObjects() const;
    void SetData(const TsgVariant&) override {}

    bool AutoTranslate() const { return FAutoTranslate; }
    void SetAutoTranslate(bool Value) { FAutoTranslate = Value; }

    // Actions: the control follows its action's caption, enabled state, hint, visibility and
    // execute handler through a link made on demand (Sg_scene_actions.h).
    virtual TBasicAction* GetAction();
    TBasicAction* Action() { return GetAction(); }
    void SetAction(TBasicAction* Value);
    virtual void ActionChange(TBasicAction* Sender, bool CheckDefaults);
    virtual void InitiateAction();
    // The controls that have an action, in the order they got it: the idle-time update goes
    // through these, never through every object of a tree.
    static const std::vector<TsgControl*>& ControlsWithActions();

    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    // Called after a new clone is in place; subclasses find their parts here.
    virtual void ApplyStyle();
    // Called just before the old clone is freed; subclasses drop their references into it.
    virtual void FreeStyle() {}

private:
    struct TBinding;
    // The binding state, made when the control is first bound or bound to.
    TBinding& Binding();
    // Hands this control's data to Bound, at once or, while another hand-on is under way, after
    // it: a chain of bound controls is walked one after another, not by nested calls.
    void PassData(TsgControl* Bound);
    // Works through the hand-ons waiting, then sends the values of each ring waiting round it.
    static void HandOnWaiting();
    // Works through the hand-ons waiting.
    static void HandOnQueued();
    // Hands this control's data to Bound now; a value Bound cannot take leaves it as it was.
    void HandDataTo(TsgControl* Bound);
    // Drops the hand-ons still waiting from or to this control, which is going.
    void ForgetPendingPasses();
    // Ends the hand-ons that keep coming back round a ring to Origin; the others of the same
    // change go on.
    static void StopRounds(TsgControl* Origin);
    // Whether C is one of a ring of bound controls; the members of its ring, each before its
    // source and C first, or nothing.
    static bool InRing(TsgControl* C);
    static std::vector<TsgControl*> RingThrough(TsgControl* C);
    // The values of Closing's ring go round it from Closing until the ring agrees or its
    // hand-ons stop; a ring left apart is named once.
    static void SettleRing(TsgControl* Closing);
    // Once a stream is in: this control, and every control the stream bound that it reaches
    // through its sources or its bound controls, takes its source's value, sources first.
    void SettleReadBindings();
    // The same for a ring the stream bound, Member one of it: its values go round it from the
    // control whose binding closed it.
    static void SettleReadRing(TsgControl* Member);
    // Hands each control in Settled to the controls the stream bound to it, and on down.
    static void HandDownFrom(std::vector<TsgControl*> Settled);
    void DoActionChange(TObject* Sender);
    // Takes the clone S in as child 0 and makes it the applied style.
    void InstallStyle(TsgObject* S);

    UnicodeString FResource;
    TsgObject* FResourceLink = nullptr;
    bool FNeedStyleLookup = true;
    // Made when the control takes part in a binding: a control that is bound to nothing and
    // that nothing is bound to pays one pointer for bindings.
    std::unique_ptr<TBinding> FBinding;
    bool FAutoTranslate = false;
    TsgControlActionLink* FActionLink = nullptr;
};

// The default style sheet, read once per process on the first style lookup from the program's
// resource "defaultsgstyle"; nullptr before that and when the program carries none.
extern TsgObject* DefaultStyles;
// Reads the sheet when it has not been read yet; the sheet, or nullptr.
TsgObject* LoadDefaultStyles();
// Frees the sheet (the unit's shutdown; tests use it to read the sheet again).
void FreeDefaultStyles();

// While one lives, the style sheets are taken to stay as they are: each sheet style copied is
// written out once and every later copy of it is read from that, instead of writing the style
// again for each control wearing it. A scene holds one for the length of its drawing.
class TsgStyleCopyScope {
public:
    TsgStyleCopyScope();
    ~TsgStyleCopyScope();
    TsgStyleCopyScope(const TsgStyleCopyScope&) = delete;
    TsgStyleCopyScope& operator=(const TsgStyleCopyScope&) = delete;
};

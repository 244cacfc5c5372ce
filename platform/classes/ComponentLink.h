// TComponentLink: one component's reference to another that keeps itself right.
//
// A link is a member of the component that holds it (the holder) and is made with that
// component. Setting it moves the holder's free notification from the old component to the new
// one; when the component it points at is freed, or leaves the owner the holder shares with it,
// the holder's Notification(component, opRemove) clears the link in its inherited step, so a
// Notification override that has more to do on that removal compares before calling it. When
// the holder goes first, the link takes its free notification back, and the component it
// pointed at keeps nothing of the holder.
#pragma once

class TComponent;

class TComponentLinkBase {
public:
    TComponentLinkBase(const TComponentLinkBase&) = delete;
    TComponentLinkBase& operator=(const TComponentLinkBase&) = delete;

protected:
    explicit TComponentLinkBase(TComponent* holder);
    ~TComponentLinkBase();
    // Points the link at target and moves the holder's free notification there.
    void Relink(TComponent* target);

private:
    friend class TComponent;
    // The typed pointer of the link is cleared with the untyped one.
    virtual void Forget() = 0;

    TComponent* const holder_;
    TComponent* target_ = nullptr;
    // The holder's links form a list through their members.
    TComponentLinkBase* next_ = nullptr;
};

template <class T>
class TComponentLink final : public TComponentLinkBase {
public:
    explicit TComponentLink(TComponent* holder) : TComponentLinkBase(holder) {}
    ~TComponentLink() = default;

    // Unlinks the old component and links the new one (nullptr: none).
    void Set(T* value) {
        Relink(value);
        value_ = value;
    }
    T* Get() const { return value_; }
    operator T*() const { return value_; }
    T* operator->() const { return value_; }

private:
    void Forget() override { value_ = nullptr; }

    T* value_ = nullptr;
};

#include "platform/classes/ComponentLink.h"

#include "platform/classes/Component.h"

TComponentLinkBase::TComponentLinkBase(TComponent* holder) : holder_(holder) {
    next_ = holder_->links_;
    holder_->links_ = this;
}

TComponentLinkBase::~TComponentLinkBase() {
    Relink(nullptr);
    for (TComponentLinkBase** at = &holder_->links_; *at; at = &(*at)->next_)
        if (*at == this) {
            *at = next_;
            break;
        }
}

void TComponentLinkBase::Relink(TComponent* target) {
    if (target == target_)
        return;
    TComponent* old = target_;
    target_ = target;
    // The two components share one free notification: another link between them, either way,
    // still needs it.
    if (old && !holder_->LinkedTo(old) && !old->LinkedTo(holder_))
        old->RemoveFreeNotification(holder_);
    if (target_)
        target_->FreeNotification(holder_);
}

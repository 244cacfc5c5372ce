// A small toolkit-drawn window that asks for one line of text: a prompt, a text box and the
// buttons OK and Cancel. The design tools ask for names through it. A text the caller refuses
// keeps the window open on OK, with the reason shown under the text box.
#pragma once

#include "platform/ui/Forms.h"

#include <functional>

class TsgBackground;
class TsgButton;
class TsgLabel;
class TsgScene;
class TsgTextBox;

class TsgInputQueryForm : public TForm {
public:
    TsgInputQueryForm(const UnicodeString& Caption, const UnicodeString& Prompt,
                      const UnicodeString& Value);

    TsgScene* Scene = nullptr;
    TsgBackground* Root = nullptr;
    TsgLabel* PromptLabel = nullptr;
    TsgTextBox* Edit = nullptr;
    TsgLabel* ReasonLabel = nullptr;
    TsgButton* ButtonOK = nullptr;
    TsgButton* ButtonCancel = nullptr;
};

// Why a text cannot be taken, "" when it can.
using TsgInputCheck = std::function<UnicodeString(const UnicodeString& Text)>;

// Asks for a text, shown modally through sgDesignShowModal. Value is the proposal and, on OK,
// the text entered. True on OK with a text Check takes (any text without a Check).
bool sgInputQuery(const UnicodeString& Caption, const UnicodeString& Prompt, UnicodeString& Value,
                  const TsgInputCheck& Check = {});

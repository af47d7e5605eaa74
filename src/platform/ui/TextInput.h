#pragma once
// A one-line text field the player types into. A tap focuses it (one input
// has the focus at a time); while focused it takes the stage's text input
// (SDL's text events) and keys: backspace and delete remove a character,
// left and right move the caret, enter fires enter, escape drops the focus.
// The text never exceeds maxChars characters (0: no limit); the caret counts
// characters, not bytes.

#include <functional>
#include <string>

#include "platform/core/Scheduler.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Quad.h"
#include "platform/display/TextField.h"
#include "platform/ui/Component.h"
#include "platform/ui/Layout.h"
#include "platform/ui/TextFormat.h"

namespace plat::ui {

class TextInput : public Component {
public:
    TextInput();
    ~TextInput() override;

    // The input that has the focus now, or nullptr.
    static TextInput* focused();
    // Told when editing starts and stops (the platform shows or hides its
    // on-screen keyboard, starts or stops text events).
    static void setKeyboardHook(std::function<void(bool active)> hook);

    const std::string& text() const { return text_; }
    void setText(std::string t);
    const std::string& prompt() const { return prompt_; }
    void setPrompt(std::string p);
    int maxChars() const { return maxChars_; }
    void setMaxChars(int n);
    bool isEditable() const { return editable_; }
    void setEditable(bool e);
    int caretIndex() const { return caret_; }
    void setCaretIndex(int i);

    void setTextFormat(const TextFormat& f);
    void setPromptColor(uint32_t c);
    void setBackgroundSkin(std::unique_ptr<DisplayObject> skin);
    void setPadding(const Padding& p);

    bool hasFocus() const;
    void setFocus();
    void clearFocus();

    // Inserts text at the caret (what the platform's text events deliver).
    void insertText(const std::string& utf8);
    void deleteBackward();
    void deleteForward();

    Signal<> change;
    Signal<> enter;
    Signal<> focusIn;
    Signal<> focusOut;

protected:
    void draw() override;
    void onDispose() override;

private:
    void handleTouch(TouchEvent& e);
    void onKey(KeyboardEvent& e);
    void listenToStage(bool on);

    std::string text_;
    std::string prompt_;
    int maxChars_ = 0;
    bool editable_ = true;
    int caret_ = 0;
    TextFormat format_;
    uint32_t promptColor_ = 0x999999;
    Padding padding_;
    DisplayObject* background_ = nullptr;
    float skinW_ = 0, skinH_ = 0;
    TextField* field_ = nullptr;
    TextField* promptField_ = nullptr;
    Quad* caretQuad_ = nullptr;
    int touchId_ = -1;
    ScopedConnection touchConnection_;
    ScopedConnection keyConnection_;
    ScopedConnection textConnection_;
    ScopedTimer blink_;
};

}  // namespace plat::ui

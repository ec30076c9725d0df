// One-line edit fields: free text, and whole numbers.
#pragma once

#include "gui/widget.h"

class EditText : public Widget {
public:
    char text[kTextSize];
    // 0 <= cursor <= length; text is terminated at length; typing never
    // makes length exceed maxLength (an initial text may be longer).
    int32_t length;
    int32_t cursor;
    int32_t maxLength;

    // maxLength = width / 8 - 1 (at most kTextSize - 1); the cursor starts
    // behind the text.
    EditText(int left, int top, int width, int height, const char* text);
    ~EditText() override {}
    // A sunken, outlined field, white when focused, with the blinking caret.
    void Paint(int x, int y, uint8_t focus) override;
    // Left presses and drags place the cursor; Backspace, Home, Left, Right,
    // End and Delete edit; characters are inserted at the cursor.
    void HandleEvent(GEVENT* event) override;

protected:
    // Backspace, Home, Left, Right, End and Delete.
    static bool IsEditingKey(uint8_t code);
    // Inserts ch at the cursor when there is room.
    void Insert(char ch);
};

class EditNumber : public EditText {
public:
    int32_t value;  // the text read as a decimal number after every event

    EditNumber(int left, int top, int width, int height, int32_t value);
    ~EditNumber() override {}
    // Only digits and one leading minus can be typed; every other character
    // is swallowed.
    void HandleEvent(GEVENT* event) override;
};

// A decimal number: an optional leading '-', then digits up to the first
// non-digit; "" and "-" give 0. Values beyond 32 bits saturate.
int32_t ParseNumber(const char* text);

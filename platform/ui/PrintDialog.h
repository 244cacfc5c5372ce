// The print dialog: a window of its own in which the user picks one of the printers the print
// system (CUPS, asked through `lpstat`) knows and the number of copies, and confirms with OK (or
// Enter) or leaves with Cancel (or Escape, or closing the window).
//
// Up and Down move through the printers; Left and Right (or the - and + buttons) change the
// copies, from 1 to 999. Without any printer listed the job goes to the default one.
#pragma once

#include "platform/ui/Forms.h"

#include <functional>
#include <vector>

class TPrintChooser : public TForm {
public:
    static constexpr int RowHeight = 18;
    static constexpr int MaxCopies = 999;

    explicit TPrintChooser(std::vector<UnicodeString> Printers, TForm* AOwner = nullptr);
    ~TPrintChooser() override;

    int Count() const { return static_cast<int>(FPrinters.size()); }
    UnicodeString Item(int Index) const;
    int ItemIndex() const { return FIndex; }
    void SetItemIndex(int Index);
    int Copies() const { return FCopies; }
    void SetCopies(int Copies);

    // Client rectangles: a printer's row, the copies' two buttons, OK and Cancel.
    TRect RowRect(int Index) const;
    TRect FewerRect() const;
    TRect MoreRect() const;
    TRect OkRect() const;
    TRect CancelRect() const;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;

private:
    std::vector<UnicodeString> FPrinters;
    int FIndex = -1;
    int FCopies = 1;
    std::vector<uint32_t> FPixels;
};

// The printers `lpstat -e` names, one a line; none when it cannot be run.
std::vector<UnicodeString> ListPrinters();

class TPrintDialog {
public:
    // Shows the chooser modally; true when the user confirmed, and Printer and Copies then hold
    // the choice.
    bool Execute();

    UnicodeString Printer;
    int Copies = 1;
    // Runs when the chooser has been shown, before the user acts.
    std::function<void(TPrintChooser& Chooser)> OnShow;
};

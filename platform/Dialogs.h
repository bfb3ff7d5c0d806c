#pragma once
// Dialogs: message boxes, questions, file dialogs and the screen cursor,
// all through one service whose answers can be scripted.
//
// Stands in for: the Windows MessageBox call with its MB_ flags and ID
// results, the class library's open and save dialogs (Filter, FilterIndex,
// InitialDir, DefaultExt, FileName, overwrite prompt) and Screen->Cursor with
// the scope objects that set and restore it.
//
// Every request goes through the installed TDialogResponder. Without one
// the real Qt dialogs run. Tests install a responder that answers from a
// script and records each request, so no test ever waits on a window; the
// responder also hears of every form that starts running modally, so a
// test can close a form nobody expected instead of hanging.
//
// Does not emulate: owner-window disabling beyond Qt's modality, help
// buttons, the Abort/Retry/Ignore sets, multi-selection in file dialogs,
// the class library's dialog options other than the overwrite prompt, and
// animated system cursors.

#include "platform/AnsiCodec.h"
#include "platform/WinTypes.h"

#include <QCursor>
#include <QString>
#include <QStringList>

#include <memory>

class QTranslator;
class QWidget;
class TForm;

// MessageBox results.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// MessageBox flags (the Windows values).
inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_YESNOCANCEL = 0x3;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONSTOP = MB_ICONERROR;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONWARNING = 0x30;
inline constexpr UINT MB_ICONEXCLAMATION = MB_ICONWARNING;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
inline constexpr UINT MB_DEFBUTTON1 = 0x0;
inline constexpr UINT MB_DEFBUTTON2 = 0x100;
inline constexpr UINT MB_DEFBUTTON3 = 0x200;
inline constexpr UINT MB_APPLMODAL = 0x0;
inline constexpr UINT MB_TASKMODAL = 0x2000;
inline constexpr UINT MB_SETFOREGROUND = 0x10000;
inline constexpr UINT MB_TOPMOST = 0x40000;

enum class TMsgIcon { None, Error, Question, Warning, Information };
enum class TMsgButtons { Ok, OkCancel, YesNo, YesNoCancel };

struct TMessageRequest {
    QWidget* Owner = nullptr;
    QString Caption;
    QString Text;
    TMsgIcon Icon = TMsgIcon::None;
    TMsgButtons Buttons = TMsgButtons::Ok;
    int DefaultButton = 0;  // 0-based position among the buttons
    bool Topmost = false;

    // The result the default button gives (IDOK, IDYES, IDNO, IDCANCEL).
    int DefaultAnswer() const;
    // The results this box can give, in button order.
    QList<int> Answers() const;
};

// The caption of a message-box button (IDOK, IDCANCEL, IDYES, IDNO) in the
// program's language, which the code page follows: Chinese for CP936,
// Japanese otherwise, as the system's own boxes show them.
QString MessageButtonText(int answer, CodePage cp = CurrentCodePage());

// Qt's own translations of its dialogs (the file dialogs' labels and
// buttons) for the program's language: Japanese for language 0, Chinese for
// 2, none for 1. Installed on the application, which owns the translator
// returned; null when the language has none or the files are not installed.
QTranslator* LoadToolkitTranslations(int windowsLanguage);

// Reads the MB_ flags of a MessageBox call.
TMessageRequest DecodeMessageBox(QWidget* owner, const QString& text, const QString& caption, UINT flags);

enum class TFileDialogKind { Open, Save };

struct TFileDialogRequest {
    TFileDialogKind Kind = TFileDialogKind::Open;
    QWidget* Owner = nullptr;
    QString Title;
    // The class library's form: "description|patterns|description|patterns",
    // patterns separated by ";".
    QString Filter;
    int FilterIndex = 1;  // 1-based
    QString InitialDir;
    QString DefaultExt;  // without the dot; see WithChosenExtension
    QString FileName;
    bool OverwritePrompt = false;
};

// "BMP (*.bmp)|*.bmp|All|*.*" -> {"BMP (*.bmp)", "All (*.*)"}: Qt's form.
QStringList ConvertFileFilter(const QString& filter);

// What the user picked: the file and the type (1-based index into the filter).
struct TFileDialogChoice {
    QString Path;
    int FilterIndex = 1;
};

// The extension a name without one gets in a save dialog, as the system's
// dialog gives it: that of the chosen type when the type names one ("*.bmp"),
// else DefaultExt. Empty when neither names one.
QString ChosenTypeExtension(const TFileDialogRequest& request, int filterIndex);
// path with that extension appended when its name has none (save dialogs only).
QString WithChosenExtension(const TFileDialogRequest& request, const QString& path, int filterIndex);

// What the print dialog asks: the printer to use and the number of copies.
struct TPrintDialogRequest {
    QWidget* Owner = nullptr;
    int Copies = 1;
};

// What the user chose in the print dialog: a system printer by its name
// (empty: the default printer), or a PDF file as the target.
struct TPrintDialogChoice {
    QString PrinterName;
    QString PdfFile;
    int Copies = 1;
};

// The class library's open and save dialog components: the caller sets the
// fields, Execute shows the dialog through the service and, on OK, leaves
// the chosen path in FileName. Of the options only the overwrite prompt
// changes what the service does; the others are kept for the caller's
// reading (a Qt open dialog always wants an existing file, and never
// changes the working folder).
enum TOpenOption : unsigned {
    ofOverwritePrompt = 0x1,
    ofHideReadOnly = 0x2,
    ofNoChangeDir = 0x4,
    ofFileMustExist = 0x8,
    ofPathMustExist = 0x10,
};
class TOpenDialog {
public:
    explicit TOpenDialog(QWidget* owner = nullptr, TFileDialogKind kind = TFileDialogKind::Open)
        : Owner(owner), kind_(kind)
    {
    }
    virtual ~TOpenDialog() = default;
    // True with the chosen path in FileName; false (FileName kept) on cancel.
    bool Execute();
    // The request Execute sends.
    TFileDialogRequest Request() const;

    QWidget* Owner = nullptr;
    QString DefaultExt;  // without the dot
    QString FileName;
    QString Filter;  // "text|pattern|text|pattern"
    int FilterIndex = 1;
    QString Title;
    QString InitialDir;
    unsigned Options = 0;

private:
    TFileDialogKind kind_;
};
class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(QWidget* owner = nullptr) : TOpenDialog(owner, TFileDialogKind::Save) {}
};

// The colour chooser: the colour it opens with (TColor, red in the low byte).
struct TColorDialogRequest {
    QWidget* Owner = nullptr;
    TColor Color = 0;
};

class TDialogResponder {
public:
    virtual ~TDialogResponder() = default;
    // Returns one of request.Answers().
    virtual int Message(const TMessageRequest& request) = 0;
    // True with the chosen file in path and its type in filterIndex (which
    // starts as request.FilterIndex); false when cancelled. The name is taken
    // as typed: the service appends the type's extension.
    virtual bool FileDialog(const TFileDialogRequest& request, QString& path, int& filterIndex) = 0;
    // A form is about to run modally (ShowModal).
    virtual void ModalFormStarting(TForm* form) {}
    // True with the printer or PDF target chosen; false when cancelled. A
    // responder that does not answer print dialogs cancels them.
    virtual bool PrintDialog(const TPrintDialogRequest& request, TPrintDialogChoice& choice) { return false; }
    // True with the chosen colour in color; false when cancelled. A responder
    // that does not answer colour dialogs cancels them.
    virtual bool ColorDialog(const TColorDialogRequest& request, TColor& color) { return false; }
};

// Installs a responder (null: the real dialogs again).
void SetDialogResponder(std::shared_ptr<TDialogResponder> responder);
TDialogResponder* CurrentDialogResponder();

// The Windows call: shows the box and returns IDOK, IDCANCEL, IDYES or IDNO.
int MessageBox(QWidget* owner, const QString& text, const QString& caption, UINT flags);
int ShowMessageBox(const TMessageRequest& request);
// True with the chosen file; false when the user cancelled. A save dialog's
// name without an extension gets the chosen type's (WithChosenExtension).
bool ExecuteFileDialog(const TFileDialogRequest& request, TFileDialogChoice& choice);
bool ExecuteFileDialog(const TFileDialogRequest& request, QString& path);

// The class library's colour dialog: true with the chosen colour in color,
// false (color untouched) when the user cancelled.
bool ExecuteColorDialog(const TColorDialogRequest& request, TColor& color);

// Called by TForm::ShowModal.
void NotifyModalFormStarting(TForm* form);

// Screen cursor numbers of the class library; the program's own cursors get
// positive numbers through RegisterScreenCursor.
using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crAppStart = -19;
inline constexpr TCursor crHandPoint = -21;
inline constexpr TCursor crSizeAll = -22;

TCursor ScreenCursor();
// crDefault lets each window show its own cursor again.
void SetScreenCursor(TCursor cursor);
void RegisterScreenCursor(TCursor id, const QCursor& cursor);

// Sets the screen cursor while it lives and restores the one before it, so
// nested scopes unwind in order.
class TScopedCursor {
public:
    explicit TScopedCursor(TCursor cursor = crHourGlass);
    ~TScopedCursor();
    TScopedCursor(const TScopedCursor&) = delete;
    TScopedCursor& operator=(const TScopedCursor&) = delete;

private:
    TCursor previous_;
};

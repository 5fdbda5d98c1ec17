#pragma once

#include "foundation/reporter.h"

#include <QString>
#include <QStringList>

// The 26 controls of the main window, in creation order; the keyboard tab order follows it.
enum class ControlId {
    LabelComPort = 1,
    ComboComPort,
    ButtonDetect,
    LabelSsid,
    ComboSsid,
    ButtonScan,
    LabelPassword,
    FieldPassword,
    CheckShowPassword,
    LabelServerName,
    FieldServerName,
    LabelIpAddress,
    FieldIpAddress,
    LabelMask,
    FieldMask,
    LabelGateway,
    FieldGateway,
    LabelCountry,
    ComboCountry,
    CheckTcpPorts,
    LabelRules,
    ButtonSend,
    ButtonInstall,
    ProgressInstall,
    ButtonStop,
    LogPane,
};
constexpr int ControlCount = 26;

// The tool's name, as its window and every message box it shows are titled.
constexpr const char *ToolTitle = "Pico W Wi-Fi Setup";

enum class MessageIcon { Warning, Error, Information };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

// What the window's handlers need of the window. The Qt main window implements it; tests use a
// recording fake (tests/support). The operations below never see it: they report to a Reporter, and
// the window's WindowReporter shows what they report here.
class Window {
public:
    virtual ~Window() = default;

    // The text of a static text, button, field or combo box (for combo boxes: the typed or picked text).
    virtual QString Text(ControlId id) const = 0;
    virtual void SetText(ControlId id, const QString &text) = 0;

    // Items of ComboComPort, ComboSsid and ComboCountry.
    virtual QStringList Items(ControlId id) const = 0;
    virtual void ClearItems(ControlId id) = 0;
    virtual void AddItem(ControlId id, const QString &item) = 0;
    // -1 when no item is selected; for the editable combo boxes also whenever the text equals the
    // text of no item (letter case ignored).
    virtual int SelectedIndex(ControlId id) const = 0;
    // Selects an item, and so also sets the combo box's text to that item.
    virtual void SelectItem(ControlId id, int index) = 0;

    virtual bool IsEnabled(ControlId id) const = 0;
    virtual void SetEnabled(ControlId id, bool enabled) = 0;
    virtual bool IsChecked(ControlId id) const = 0;
    virtual void SetChecked(ControlId id, bool checked) = 0;
    virtual int Progress() const = 0;
    virtual void SetProgress(int value) = 0;
    virtual void SetFocus(ControlId id) = 0;
    // Whether a control is shown; ButtonStop is the one hidden at times (only while an operation runs).
    virtual bool IsShown(ControlId id) const = 0;
    virtual void SetShown(ControlId id, bool shown) = 0;

    // LogPane: one call a line; the pane is scrolled to its last line afterwards by ScrollLogToEnd.
    virtual void AppendLogLine(const QString &line) = 0;
    virtual void ClearLogLines() = 0;
    virtual void ScrollLogToEnd() = 0;

    // A modal message box; returns the button pressed.
    virtual MessageAnswer ShowMessage(const QString &title, const QString &text, MessageIcon icon,
                                      MessageButtons buttons) = 0;

    // While set (not empty), a request to close the window during a handler first asks this question,
    // without holding the handler up; only Yes makes it a close request. Empty: no question.
    virtual void SetCloseQuestion(const QString &question) = 0;

    // Takes every waiting window event without blocking and drops it (never dispatches it to a
    // handler); the platform's own handling of painting and typing goes on. Returns the stop the
    // user asked for meanwhile: AtNextStep for a request to close the window, Now for Stop or Escape
    // (the stronger of the two when both came).
    virtual StopKind PumpEvents() = 0;
};

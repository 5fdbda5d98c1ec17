#include "support/headless_window.h"
#include "window/main_window.h"
#include "window_logic/control_table.h"

#include <QtTest>
#include <functional>

// The headless window stands in for the real one in every scenario test, so it must answer every
// window-seam call as the real window does: the Qt combo boxes' rules for typed text, selection and
// items, the progress bar's range, what a push button does with a check mark, the log pane's text.
// One sequence of calls runs on both windows; after each call every control's answers are compared.

namespace {

const char *const ControlNames[ControlCount + 1] = {
    "",
    "LabelComPort",
    "ComboComPort",
    "ButtonDetect",
    "LabelSsid",
    "ComboSsid",
    "ButtonScan",
    "LabelPassword",
    "FieldPassword",
    "CheckShowPassword",
    "LabelServerName",
    "FieldServerName",
    "LabelIpAddress",
    "FieldIpAddress",
    "LabelMask",
    "FieldMask",
    "LabelGateway",
    "FieldGateway",
    "LabelCountry",
    "ComboCountry",
    "CheckTcpPorts",
    "LabelRules",
    "ButtonSend",
    "ButtonInstall",
    "ProgressInstall",
    "ButtonStop",
    "LogPane",
};

QString Name(ControlId id)
{
    return QString::fromLatin1(ControlNames[int(id)]);
}

struct Call {
    QString name;
    std::function<void(Window &)> run;
};

Call SetText(ControlId id, const QString &text)
{
    return {"SetText(" + Name(id) + ", \"" + text + "\")", [=](Window &w) { w.SetText(id, text); }};
}
Call AddItem(ControlId id, const QString &item)
{
    return {"AddItem(" + Name(id) + ", \"" + item + "\")", [=](Window &w) { w.AddItem(id, item); }};
}
Call ClearItems(ControlId id)
{
    return {"ClearItems(" + Name(id) + ")", [=](Window &w) { w.ClearItems(id); }};
}
Call SelectItem(ControlId id, int index)
{
    return {"SelectItem(" + Name(id) + ", " + QString::number(index) + ")",
            [=](Window &w) { w.SelectItem(id, index); }};
}
Call SetEnabled(ControlId id, bool enabled)
{
    return {"SetEnabled(" + Name(id) + ", " + (enabled ? "true" : "false") + ")",
            [=](Window &w) { w.SetEnabled(id, enabled); }};
}
Call SetChecked(ControlId id, bool checked)
{
    return {"SetChecked(" + Name(id) + ", " + (checked ? "true" : "false") + ")",
            [=](Window &w) { w.SetChecked(id, checked); }};
}
Call SetShown(ControlId id, bool shown)
{
    return {"SetShown(" + Name(id) + ", " + (shown ? "true" : "false") + ")",
            [=](Window &w) { w.SetShown(id, shown); }};
}
Call SetProgress(int value)
{
    return {"SetProgress(" + QString::number(value) + ")", [=](Window &w) { w.SetProgress(value); }};
}
Call AppendLogLine(const QString &line)
{
    return {"AppendLogLine(\"" + line + "\")", [=](Window &w) { w.AppendLogLine(line); }};
}
Call ClearLogLines()
{
    return {"ClearLogLines()", [](Window &w) { w.ClearLogLines(); }};
}

// Every answer the seam gives, one line each, named by its call.
QStringList Answers(const Window &w)
{
    QStringList answers;
    for (const ControlRow &row : ControlTable) {
        const QString name = Name(row.id);
        answers << "Text(" + name + ") = \"" + w.Text(row.id) + "\"";
        answers << "Items(" + name + ") = {" + w.Items(row.id).join(", ") + "}";
        answers << "SelectedIndex(" + name + ") = " + QString::number(w.SelectedIndex(row.id));
        answers << "IsEnabled(" + name + ") = " + (w.IsEnabled(row.id) ? "true" : "false");
        answers << "IsChecked(" + name + ") = " + (w.IsChecked(row.id) ? "true" : "false");
        answers << "IsShown(" + name + ") = " + (w.IsShown(row.id) ? "true" : "false");
    }
    answers << "Progress() = " + QString::number(w.Progress());
    return answers;
}

} // namespace

class WindowSeamContractTest : public QObject {
    Q_OBJECT

private slots:
    void headlessAnswersAsTheRealWindow();
};

void WindowSeamContractTest::headlessAnswersAsTheRealWindow()
{
    const QList<Call> calls{
        // The port box: a name typed before the list holds it, then listed, picked, typed over.
        SetText(ControlId::ComboComPort, "com3"),
        AddItem(ControlId::ComboComPort, "COM1"),
        AddItem(ControlId::ComboComPort, "COM3"),
        SelectItem(ControlId::ComboComPort, 0),
        SetText(ControlId::ComboComPort, "com3"),
        SelectItem(ControlId::ComboComPort, 0),
        SelectItem(ControlId::ComboComPort, 5),
        SetText(ControlId::ComboComPort, "COM9"),
        SelectItem(ControlId::ComboComPort, -1),
        ClearItems(ControlId::ComboComPort),
        AddItem(ControlId::ComboComPort, "COM7"),
        AddItem(ControlId::ComboComPort, "COM9"),
        SetText(ControlId::ComboComPort, ""),
        // The SSID list refilled by a scan under a typed name, and an item that names it later.
        AddItem(ControlId::ComboSsid, "Earlier Net"),
        SetText(ControlId::ComboSsid, "Typed Net"),
        ClearItems(ControlId::ComboSsid),
        AddItem(ControlId::ComboSsid, "Alpha"),
        AddItem(ControlId::ComboSsid, "typed net"),
        AddItem(ControlId::ComboSsid, "Typed Net"),
        SelectItem(ControlId::ComboSsid, 0),
        SetText(ControlId::ComboSsid, "ALPHA"),
        SetText(ControlId::ComboSsid, " Alpha"),
        // The country list, which takes no typed text: only an item's exact text selects it.
        SelectItem(ControlId::ComboCountry, 19),
        SetText(ControlId::ComboCountry, "None (not sent)"),
        SetText(ControlId::ComboCountry, "gb - united kingdom"),
        SelectItem(ControlId::ComboCountry, 19),
        SelectItem(ControlId::ComboCountry, -1),
        SelectItem(ControlId::ComboCountry, 0),
        SelectItem(ControlId::ComboCountry, 1000),
        ClearItems(ControlId::ComboCountry),
        AddItem(ControlId::ComboCountry, "GB - United Kingdom"),
        AddItem(ControlId::ComboCountry, "DE - Germany"),
        SelectItem(ControlId::ComboCountry, 1),
        SetText(ControlId::ComboCountry, "GB - United Kingdom"),
        // Fields, buttons, the check box, the progress bar and the log.
        SetText(ControlId::FieldPassword, " s3cret pw "),
        SetText(ControlId::FieldMask, ""),
        SetText(ControlId::FieldServerName, "kitchen"),
        SetText(ControlId::ButtonInstall, "INSTALL TIMER"),
        SetEnabled(ControlId::ButtonInstall, true),
        SetEnabled(ControlId::ComboComPort, false),
        SetEnabled(ControlId::ComboComPort, true),
        SetChecked(ControlId::CheckTcpPorts, false),
        SetChecked(ControlId::CheckTcpPorts, true),
        SetChecked(ControlId::ButtonSend, true),
        SetChecked(ControlId::CheckShowPassword, true),
        SetShown(ControlId::ButtonStop, true),
        SetShown(ControlId::ButtonStop, false),
        SetProgress(400),
        SetProgress(1500),
        SetProgress(-3),
        SetProgress(0),
        AppendLogLine(""),
        AppendLogLine("a line"),
        ClearLogLines(),
        AppendLogLine("after the clear"),
        AppendLogLine("and one more"),
    };

    MainWindow real;
    HeadlessWindow headless;
    QString last = "the window as it opens";
    for (int i = -1; i < calls.size(); ++i) {
        if (i >= 0) {
            calls.at(i).run(real);
            calls.at(i).run(headless);
            last = calls.at(i).name;
        }
        const QStringList expected = Answers(real);
        const QStringList answered = Answers(headless);
        for (int a = 0; a < expected.size(); ++a) {
            QVERIFY2(answered.at(a) == expected.at(a),
                     qPrintable("after " + last + ": the real window answers " + expected.at(a) +
                                ", the headless one " + answered.at(a)));
        }
    }
}

QTEST_MAIN(WindowSeamContractTest)
#include "tst_window_seam_contract.moc"

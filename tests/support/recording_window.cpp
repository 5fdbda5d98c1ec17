#include "recording_window.h"

#include "app/country_list.h"

RecordingWindow::RecordingWindow(const Clock *clock) : clock_(clock)
{
    const QPair<ControlId, const char *> texts[] = {
        {ControlId::LabelComPort, "COM port"},       {ControlId::ButtonDetect, "Detect"},
        {ControlId::LabelSsid, "SSID"},              {ControlId::ButtonScan, "Scan"},
        {ControlId::LabelPassword, "Password"},      {ControlId::LabelServerName, "Server name"},
        {ControlId::LabelIpAddress, "IP address"},   {ControlId::LabelMask, "Mask"},
        {ControlId::FieldMask, "255.255.255.0"},     {ControlId::LabelGateway, "Gateway"},
        {ControlId::LabelCountry, "Country"},        {ControlId::CheckTcpPorts, "Also set TCP server port 80, 20000"},
        {ControlId::ButtonSend, "SEND TO PICO"},     {ControlId::ButtonInstall, "INSTALL TIMER"},
    };
    for (const auto &t : texts)
        At(t.first).text = QString::fromLatin1(t.second);
    AddItem(ControlId::ComboCountry, QString::fromLatin1(NoCountryItem));
    for (int i = 0; CountryList[i][0] != '\0'; ++i)
        AddItem(ControlId::ComboCountry, QString::fromLatin1(CountryList[i]));
    SelectItem(ControlId::ComboCountry, 0);
    At(ControlId::CheckTcpPorts).checked = true;
    At(ControlId::ButtonInstall).enabled = false;
}

bool RecordingWindow::IsEditableCombo(ControlId id)
{
    return id == ControlId::ComboComPort || id == ControlId::ComboSsid;
}

QString RecordingWindow::Text(ControlId id) const
{
    return At(id).text;
}

void RecordingWindow::SetText(ControlId id, const QString &text)
{
    Control &c = At(id);
    c.text = text;
    if (IsEditableCombo(id))
        c.selected = -1;
    for (int i = 0; IsEditableCombo(id) && i < c.items.size(); ++i) {
        if (c.items.at(i).compare(text, Qt::CaseInsensitive) == 0) {
            c.selected = i;
            break;
        }
    }
}

QStringList RecordingWindow::Items(ControlId id) const
{
    return At(id).items;
}

void RecordingWindow::ClearItems(ControlId id)
{
    Control &c = At(id);
    c.items.clear();
    c.selected = -1;
    // An editable combo box keeps its text; a drop-down list shows nothing once it is empty.
    if (!IsEditableCombo(id))
        c.text.clear();
}

void RecordingWindow::AddItem(ControlId id, const QString &item)
{
    At(id).items.append(item);
}

int RecordingWindow::SelectedIndex(ControlId id) const
{
    const Control &c = At(id);
    if (c.selected < 0 || c.selected >= c.items.size())
        return -1;
    if (IsEditableCombo(id) && c.items.at(c.selected).compare(c.text, Qt::CaseInsensitive) != 0)
        return -1;
    return c.selected;
}

void RecordingWindow::SelectItem(ControlId id, int index)
{
    Control &c = At(id);
    if (index < 0 || index >= c.items.size()) {
        c.selected = -1;
        return;
    }
    c.selected = index;
    c.text = c.items.at(index);
}

bool RecordingWindow::IsEnabled(ControlId id) const
{
    return At(id).enabled;
}

void RecordingWindow::SetEnabled(ControlId id, bool enabled)
{
    At(id).enabled = enabled;
}

bool RecordingWindow::IsChecked(ControlId id) const
{
    return At(id).checked;
}

void RecordingWindow::SetChecked(ControlId id, bool checked)
{
    At(id).checked = checked;
}

void RecordingWindow::SetProgress(int value)
{
    progress_ = value;
    progressHistory_.append(value);
}

void RecordingWindow::ClearLogLines()
{
    log_.clear();
    ++clears_;
}

MessageAnswer RecordingWindow::ShowMessage(const QString &title, const QString &text, MessageIcon icon,
                                           MessageButtons buttons)
{
    messages_.append({title, text, icon, buttons});
    if (!answers_.isEmpty())
        return answers_.takeFirst();
    return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
}

void RecordingWindow::ResetPumpGap()
{
    longestGap_ = 0;
    lastPump_ = clock_ ? clock_->Now() : -1;
}

bool RecordingWindow::PumpEvents()
{
    ++pumps_;
    if (clock_) {
        const qint64 now = clock_->Now();
        if (lastPump_ >= 0)
            longestGap_ = qMax(longestGap_, now - lastPump_);
        lastPump_ = now;
    }
    if (onPump_)
        onPump_();
    if (closeSent_)
        return false;
    const bool timeUp = clock_ && closeAt_ >= 0 && clock_->Now() >= closeAt_;
    const bool conditionMet = closeWhen_ && closeWhen_();
    if (timeUp || conditionMet) {
        closeSent_ = true;
        return true;
    }
    return false;
}

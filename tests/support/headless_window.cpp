#include "headless_window.h"

#include "window_logic/control_table.h"

HeadlessWindow::HeadlessWindow()
{
    for (const ControlRow &row : ControlTable) {
        Control &c = At(row.id);
        c.text = QString::fromLatin1(row.text);
        c.enabled = row.enabled;
        c.checked = row.checked;
        c.items = StartingItems(row);
        if (!c.items.isEmpty())
            SelectItem(row.id, 0);
    }
}

bool HeadlessWindow::IsEditableCombo(ControlId id)
{
    return id == ControlId::ComboComPort || id == ControlId::ComboSsid;
}

QString HeadlessWindow::Text(ControlId id) const
{
    return At(id).text;
}

void HeadlessWindow::SetText(ControlId id, const QString &text)
{
    Control &c = At(id);
    c.text = text;
    if (!IsEditableCombo(id))
        return;
    // Typing a text selects the item it names, whatever the letter case, and nothing otherwise.
    c.selected = -1;
    for (int i = 0; i < c.items.size(); ++i) {
        if (c.items.at(i).compare(text, Qt::CaseInsensitive) == 0) {
            c.selected = i;
            break;
        }
    }
}

QStringList HeadlessWindow::Items(ControlId id) const
{
    return At(id).items;
}

void HeadlessWindow::ClearItems(ControlId id)
{
    Control &c = At(id);
    c.items.clear();
    c.selected = -1;
    // An editable combo box keeps its text; a drop-down list shows nothing once it is empty.
    if (!IsEditableCombo(id))
        c.text.clear();
}

void HeadlessWindow::AddItem(ControlId id, const QString &item)
{
    At(id).items.append(item);
}

int HeadlessWindow::SelectedIndex(ControlId id) const
{
    const Control &c = At(id);
    if (c.selected < 0 || c.selected >= c.items.size())
        return -1;
    if (IsEditableCombo(id) && c.items.at(c.selected).compare(c.text, Qt::CaseInsensitive) != 0)
        return -1;
    return c.selected;
}

void HeadlessWindow::SelectItem(ControlId id, int index)
{
    Control &c = At(id);
    if (index < 0 || index >= c.items.size()) {
        c.selected = -1;
        return;
    }
    c.selected = index;
    c.text = c.items.at(index);
}

bool HeadlessWindow::IsEnabled(ControlId id) const
{
    return At(id).enabled;
}

void HeadlessWindow::SetEnabled(ControlId id, bool enabled)
{
    At(id).enabled = enabled;
}

bool HeadlessWindow::IsChecked(ControlId id) const
{
    return At(id).checked;
}

void HeadlessWindow::SetChecked(ControlId id, bool checked)
{
    At(id).checked = checked;
}

MessageAnswer HeadlessWindow::ShowMessage(const QString &, const QString &, MessageIcon,
                                          MessageButtons buttons)
{
    return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
}

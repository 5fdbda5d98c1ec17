#include "headless_window.h"

#include "window_logic/control_table.h"

#include <QtGlobal>

namespace {

// The table lists the controls in id order.
ControlKind KindOf(ControlId id)
{
    return ControlTable[int(id) - 1].kind;
}

bool IsCombo(ControlId id)
{
    return KindOf(id) == ControlKind::EditableCombo || KindOf(id) == ControlKind::DropDownList;
}

bool IsEditableCombo(ControlId id)
{
    return KindOf(id) == ControlKind::EditableCombo;
}

// The progress bar's range, in thousandths; a value outside it fills the bar to its end.
constexpr int ProgressMaximum = 1000;

} // namespace

HeadlessWindow::HeadlessWindow()
{
    for (const ControlRow &row : ControlTable) {
        Control &c = At(row.id);
        c.text = QString::fromLatin1(row.text);
        c.enabled = row.enabled;
        c.checked = row.checked;
        c.shown = row.shown;
        c.items = StartingItems(row);
        if (!c.items.isEmpty())
            SelectItem(row.id, 0);
    }
}

QString HeadlessWindow::Text(ControlId id) const
{
    if (id == ControlId::LogPane)
        return log_.join('\n');
    const Control &c = At(id);
    // A drop-down list shows its selected item and nothing without one; an editable combo box shows
    // its typed or picked text.
    if (IsCombo(id) && !IsEditableCombo(id))
        return c.selected >= 0 ? c.items.at(c.selected) : QString();
    return c.text;
}

void HeadlessWindow::SetText(ControlId id, const QString &text)
{
    Control &c = At(id);
    if (KindOf(id) == ControlKind::Progress || KindOf(id) == ControlKind::Log)
        return; // neither has a text of its own to set
    if (IsCombo(id) && !IsEditableCombo(id)) {
        // A drop-down list takes no typed text: the item with exactly this text, or none.
        c.selected = int(c.items.indexOf(text));
        return;
    }
    // An editable combo box's text is typed over its selection, which stays as it was.
    c.text = text;
}

QStringList HeadlessWindow::Items(ControlId id) const
{
    return At(id).items;
}

void HeadlessWindow::ClearItems(ControlId id)
{
    if (!IsCombo(id))
        return;
    Control &c = At(id);
    c.items.clear();
    c.selected = -1; // an editable combo box keeps its text
}

void HeadlessWindow::AddItem(ControlId id, const QString &item)
{
    // Nothing gets selected: not even the first item put into an empty list.
    if (IsCombo(id))
        At(id).items.append(item);
}

int HeadlessWindow::SelectedIndex(ControlId id) const
{
    if (!IsCombo(id))
        return -1;
    const Control &c = At(id);
    if (!IsEditableCombo(id))
        return c.selected;
    // A typed name means the item that carries it, in any letter case: the one selected if it
    // does, else the first that does, and no item otherwise.
    if (c.selected >= 0 && c.items.at(c.selected).compare(c.text, Qt::CaseInsensitive) == 0)
        return c.selected;
    for (int i = 0; i < c.items.size(); ++i) {
        if (c.items.at(i).compare(c.text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void HeadlessWindow::SelectItem(ControlId id, int index)
{
    if (!IsCombo(id))
        return;
    Control &c = At(id);
    if (index < 0 || index >= c.items.size()) {
        c.selected = -1; // an editable combo box keeps its text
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
    // Only the check box takes a check mark; a push button is not checkable.
    if (KindOf(id) == ControlKind::Check)
        At(id).checked = checked;
}

void HeadlessWindow::SetProgress(int value)
{
    progress_ = qBound(0, value, ProgressMaximum);
}

MessageAnswer HeadlessWindow::ShowMessage(const QString &, const QString &, MessageIcon,
                                          MessageButtons buttons)
{
    // With nobody to ask, a yes/no question is declined and every other box is confirmed.
    return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
}

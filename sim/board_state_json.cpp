#include "sim/board_state_json.h"

#include "sim/simulated_board.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QByteArray BoardStateJson(const SimulatedBoard &board)
{
    QJsonObject sizes, contents;
    for (const auto &entry : board.files) {
        sizes[entry.first] = double(entry.second.size());
        contents[entry.first] = QString::fromLatin1(entry.second.toBase64());
    }
    QJsonObject state;
    state["files"] = sizes;
    state["fileContents"] = contents;
    state["optionList"] = board.OptionListText();
    state["flashSlot1"] = board.FlashListText().section("\r\n", 0, 0);
    state["programMemorySize"] = double(board.programMemory.size());
    state["timerRunning"] = board.TimerRunning();
    state["atPrompt"] = board.AtPrompt();
    state["commands"] = QJsonArray::fromStringList(board.Commands());
    state["restarts"] = board.RestartCount();
    state["transfers"] = board.TransferCount();
    return QJsonDocument(state).toJson();
}

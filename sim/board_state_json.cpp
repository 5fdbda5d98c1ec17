/*
 * Turns a simulated board into JSON text and puts such text back on a board. The outer keys of the
 * JSON are a report for whoever watches the board, while the nested "board" object is the part
 * that loading reads. Raw bytes travel as base64, since JSON strings hold Unicode text rather than
 * bytes. Loading decodes and checks everything into local values first and assigns them to the
 * board only after the last check, so a refusal changes nothing on it.
 */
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
    // The text before the first CR LF, such as " Slot 1 available" for an erased slot.
    state["flashSlot1"] = board.FlashListText().section("\r\n", 0, 0);
    state["flashList"] = board.FlashListText();
    state["programMemorySize"] = double(board.programMemory.size());
    state["programLines"] = board.ProgramLines();
    state["currentProgram"] = board.CurrentProgramText();
    state["timerRunning"] = board.TimerRunning();
    state["atPrompt"] = board.AtPrompt();
    state["joining"] = board.Joining();
    state["ipAddress"] = board.IpAddressText();
    state["tcpipStatus"] = board.TcpipStatus();
    state["wifiStatus"] = board.WifiStatus();
    state["commands"] = QJsonArray::fromStringList(board.Commands());
    state["restarts"] = board.RestartCount();
    state["transfers"] = board.TransferCount();

    QJsonObject saved;
    saved["files"] = contents;
    saved["directories"] = QJsonArray::fromStringList(board.directories);
    saved["programMemory"] = QString::fromLatin1(board.programMemory.toBase64());
    QJsonArray slotList;
    // The place in the array is the slot: index 0 is the one FLASH LIST prints as Slot 1, so the
    // order must be kept.
    for (const QByteArray &slot : board.flashSlots)
        slotList.append(QString::fromLatin1(slot.toBase64()));
    saved["flashSlots"] = slotList;
    const SimulatedBoard::Options &options = board.options;
    QJsonObject savedOptions;
    // The "wifi" key is written only when settings are stored; loading takes its presence as the
    // sign that there are some.
    if (options.wifi) {
        const SimulatedBoard::WifiSettings &wifi = *options.wifi;
        // emptyServerName has to be saved beside serverName: an empty name with the flag set stays
        // empty, without it the board shows its default name.
        savedOptions["wifi"] = QJsonObject{{"ssid", wifi.ssid},
                                           {"password", wifi.password},
                                           {"serverName", wifi.serverName},
                                           {"ipAddress", wifi.ipAddress},
                                           {"mask", wifi.mask},
                                           {"gateway", wifi.gateway},
                                           {"country", wifi.country},
                                           {"itemCount", wifi.itemCount},
                                           {"emptyServerName", wifi.emptyServerName}};
    }
    savedOptions["tcpServerPorts"] = options.tcpServerPorts;
    savedOptions["autorun"] = options.autorun;
    savedOptions["tftpOff"] = options.tftpOff;
    savedOptions["telnetConsoleOff"] = options.telnetConsoleOff;
    saved["options"] = savedOptions;
    state["board"] = saved;
    return QJsonDocument(state).toJson();
}

namespace {

// False for a value that is missing or not a string, and for text that is not strict base64. An
// empty string is good and gives no bytes. On a decoding error bytes may already have been
// overwritten, so pass a local and not the board's own data.
bool Base64Bytes(const QJsonValue &value, QByteArray &bytes)
{
    if (!value.isString())
        return false;
    const auto decoded =
        QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    bytes = decoded.decoded;
    return bool(decoded);
}

} // namespace

// error is written only on the failing paths, so go by the result and not by whether error is
// empty.
bool LoadBoardState(SimulatedBoard &board, const QByteArray &json, QString &error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (document.isNull() || !document.isObject()) {
        error = "not a JSON object: " + parseError.errorString();
        return false;
    }
    // A "board" that is missing, is not an object or has no keys comes out as an empty object
    // here, and all three are refused.
    const QJsonObject saved = document.object().value("board").toObject();
    if (saved.isEmpty()) {
        error = "no \"board\" object";
        return false;
    }
    std::map<QString, QByteArray> files;
    const QJsonObject savedFiles = saved.value("files").toObject();
    for (auto it = savedFiles.begin(); it != savedFiles.end(); ++it) {
        if (!Base64Bytes(it.value(), files[it.key()])) {
            error = "the contents of " + it.key() + " are not base64";
            return false;
        }
    }
    QByteArray programMemory;
    std::array<QByteArray, 3> flashSlots;
    const QJsonArray savedSlots = saved.value("flashSlots").toArray();
    // The count is checked before the loop because slotsOk guards the index: with 4 saved slots
    // the loop never runs. With only 1 saved, the other two stay empty, which means erased.
    bool slotsOk = savedSlots.size() <= qsizetype(flashSlots.size());
    for (qsizetype i = 0; slotsOk && i < savedSlots.size(); ++i)
        slotsOk = Base64Bytes(savedSlots.at(i), flashSlots[size_t(i)]);
    // programMemory must be there even when it is empty, as "", whereas a missing flashSlots just
    // leaves every slot erased.
    if (!Base64Bytes(saved.value("programMemory"), programMemory) || !slotsOk) {
        error = "programMemory or flashSlots is not base64 (at most 3 slots)";
        return false;
    }
    const QJsonObject savedOptions = saved.value("options").toObject();
    SimulatedBoard::Options options;
    if (savedOptions.contains("wifi")) {
        const QJsonObject wifi = savedOptions.value("wifi").toObject();
        SimulatedBoard::WifiSettings settings;
        settings.ssid = wifi.value("ssid").toString();
        settings.password = wifi.value("password").toString();
        settings.serverName = wifi.value("serverName").toString();
        settings.ipAddress = wifi.value("ipAddress").toString();
        settings.mask = wifi.value("mask").toString();
        settings.gateway = wifi.value("gateway").toString();
        settings.country = wifi.value("country").toString();
        settings.itemCount = wifi.value("itemCount").toInt();
        settings.emptyServerName = wifi.value("emptyServerName").toBool();
        // The same counts that OPTION WIFI accepts; a missing itemCount reads as 0 and is refused.
        const int n = settings.itemCount;
        if (n != 2 && n != 3 && n != 4 && n != 6 && n != 7) {
            error = "the Wi-Fi settings need 2, 3, 4, 6 or 7 items";
            return false;
        }
        options.wifi = settings;
    }
    // A key that is missing here is no error: it reads as an empty string or false.
    options.tcpServerPorts = savedOptions.value("tcpServerPorts").toString();
    options.autorun = savedOptions.value("autorun").toString();
    options.tftpOff = savedOptions.value("tftpOff").toBool();
    options.telnetConsoleOff = savedOptions.value("telnetConsoleOff").toBool();

    // Nothing below can fail, so any new check belongs above this line.
    board.files = files;
    board.directories.clear();
    for (const QJsonValue &directory : saved.value("directories").toArray())
        board.directories << directory.toString();
    board.programMemory = programMemory;
    board.flashSlots = flashSlots;
    board.options = options;
    return true;
}

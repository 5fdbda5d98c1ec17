#include "link/system_serial_ports.h"

#include "link/platform_port_names.h"
#include "link/port_name_order.h"

#include <QSerialPortInfo>

QStringList SystemSerialPorts()
{
    QStringList names;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        names.append(info.systemLocation());
    names.removeDuplicates();
    names = SortPortNamesNaturally(names);
    return names.mid(0, MaxPortCandidates);
}

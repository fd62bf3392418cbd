#pragma once
// COM numbers of the original platform. A folder "ports/" beside the program holds
// links "COM<n>" to serial devices (/dev/serial/by-id/..., /dev/ttyUSB0, or a test's
// pseudo-terminal). The folder can be set by the environment variable TELVANE_PORTS_DIR.

#include <QString>
#include <QStringList>

QString Dossier_Ports();

// The device behind COM<Numero>; "" when the link is missing or its device is gone.
QString Chemin_Port(int Numero);

// Makes or replaces the link COM<Numero> to Peripherique. False on failure.
bool Lier_Port(int Numero, const QString &Peripherique);

// Gives every device of Peripheriques that no link reaches yet a link of its own,
// with the lowest free number from 3; existing links are kept so that numbers stay
// stable. Returns the COM names (such as "COM3") of the links whose device exists,
// in ascending number order.
QStringList Attribuer_Ports(const QStringList &Peripheriques);

// Serial devices of the machine: USB modems first by their stable names, then the
// plain device nodes that no stable name reaches.
QStringList Peripheriques_Serie();

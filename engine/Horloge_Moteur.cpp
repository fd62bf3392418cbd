#include "engine/Horloge_Moteur.h"

#include "common/Fontions_Procedures_Unit.h"

#include <limits>

namespace Horloge_Moteur {
namespace {
Source_Temps &Source()
{
    static Source_Temps S;
    return S;
}
} // namespace

QDateTime Maintenant()
{
    const Source_Temps &S = Source();
    return S ? S() : QDateTime::currentDateTime();
}

QString Horodatage_Ms()
{
    if (const Source_Temps &S = Source())
        return Get_Date_Heure_Ms(S());
    // The local time asks the system for its zone (a file looked at) each time. Zones
    // change their offset on a whole minute: the offset read at a minute's first line
    // holds for the rest of it.
    static qint64 Minute = std::numeric_limits<qint64>::min();
    static int Decalage_Secondes = 0;
    const qint64 Ms = QDateTime::currentMSecsSinceEpoch();
    const qint64 Cette_Minute = Ms >= 0 ? Ms / 60000 : (Ms - 59999) / 60000;
    // Lines come many to a second: the date and time up to the second are kept for the
    // second's other lines, only the milliseconds written anew.
    static qint64 Seconde = std::numeric_limits<qint64>::min();
    static QString Stampe;
    if (Cette_Minute != Minute) {
        const QDateTime Locale = QDateTime::fromMSecsSinceEpoch(Ms, Qt::LocalTime);
        Decalage_Secondes = Locale.offsetFromUtc();
        Minute = Cette_Minute;
        Seconde = std::numeric_limits<qint64>::min();
        return Get_Date_Heure_Ms(Locale);
    }
    const qint64 Cette_Seconde = Cette_Minute * 60 + (Ms - Cette_Minute * 60000) / 1000;
    if (Cette_Seconde != Seconde || Stampe.size() < 4) {
        Stampe = Get_Date_Heure_Ms(QDateTime::fromMSecsSinceEpoch(Ms + qint64(Decalage_Secondes) * 1000, Qt::UTC));
        Seconde = Cette_Seconde;
        return Stampe;
    }
    // "dd/MM/yyyy HH:mm:ss:zzz": the last three digits are the milliseconds.
    const int Milli = int(Ms - Cette_Seconde * 1000);
    QString R = Stampe;
    QChar *P = R.data() + R.size() - 3;
    P[0] = QChar(u'0' + Milli / 100);
    P[1] = QChar(u'0' + Milli / 10 % 10);
    P[2] = QChar(u'0' + Milli % 10);
    return R;
}

void Remplacer(Source_Temps Source_Nouvelle) { Source() = std::move(Source_Nouvelle); }

Horloge_Fixe::Horloge_Fixe(const QDateTime &Depart)
    : FMoment(Depart)
{
    Remplacer([this] { return FMoment; });
}

Horloge_Fixe::~Horloge_Fixe() { Remplacer({}); }

} // namespace Horloge_Moteur

// The phone software's place on Linux: started as "PCSuite" from its folder, it exports the
// Mobilis phone's received messages to the file the SMS reader watches. Its folder holds
// PCSuite.ini: [Telephone] Com=<COM number of a port of the phone that the line does not
// use>, Ports=<the folder of the COM links, default the Telvane program's ports/>.
#include "engine/Nokia_Unit.h"
#include "platform/Exporteur_SMS.h"
#include "platform/Fichier_Ini.h"
#include "platform/Port_Serie.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>
#include <cstdio>

namespace {
// The phone's IMEI, asked on its port; "" when it does not answer within 5 s.
QString Lire_IMEI(int Com)
{
    Port_Serie Port;
    Port.Set_ComNumber(Com);
    QString Reponse;
    QEventLoop Boucle;
    Port.Set_Gestionnaire_Reception([&](const QByteArray &O) {
        Reponse += QString::fromLatin1(O);
        if (Reponse.contains(QLatin1String("OK\r\n")) || Reponse.contains(QLatin1String("ERROR")))
            Boucle.quit();
    });
    if (!Port.Ecrire(QByteArrayLiteral("AT+CGSN\r")))
        return QString();
    QTimer::singleShot(5000, &Boucle, &QEventLoop::quit);
    Boucle.exec();
    const QRegularExpressionMatch M = QRegularExpression(QStringLiteral("\\d{14,17}")).match(Reponse);
    return M.hasMatch() ? M.captured(0) : QString();
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication App(argc, argv);
    const QString Dossier = QCoreApplication::applicationDirPath() + u'/';
    Fichier_Ini Ini(Dossier + QStringLiteral("PCSuite.ini"));
    const int Com = Ini.Lire_Entier(QStringLiteral("Telephone"), QStringLiteral("Com"), 0);
    const QString Ports = Ini.Lire_Texte(QStringLiteral("Telephone"), QStringLiteral("Ports"), Dossier + QStringLiteral("../ports"));
    qputenv("TELVANE_PORTS_DIR", QDir(Ports).absolutePath().toLocal8Bit());
    if (Com == 0) {
        std::fprintf(stderr, "PCSuite.ini : [Telephone] Com manque\n");
        return 1;
    }
    const QString IMEI = Lire_IMEI(Com);
    if (IMEI.isEmpty()) {
        std::fprintf(stderr, "Le téléphone (COM%d) ne donne pas son IMEI\n", Com);
        return 1;
    }
    const QString Chemin = Chemin_Export_SMS_Nokia(Dossier, IMEI);
    QDir().mkpath(QFileInfo(Chemin).path());
    Exporteur_SMS Exporteur(Com, Chemin);
    Exporteur.Demarrer();
    return App.exec();
}

/*
 * Exports the phone's received SMS through a state machine driven by the port's replies. Relever
 * sends AT+CMGF=1 (Format), and on OK sends AT+CMGL="ALL" (Liste). On that answer it parses the
 * messages, appends their records to the export file, then deletes each listed index with AT+CMGD,
 * one at a time (Suppression). The round ends in Repos with Releve_Termine. Received bytes build
 * up in FReponse until a final result line. A timer tick or a new-message notice starts a round
 * only from Repos.
 */
#include "platform/Exporteur_SMS.h"

#include <QFile>
#include <QRegularExpression>
#include <QTimer>

QList<Sms_Telephone> Lire_Liste_SMS(const QString &Reponse)
{
    // The captures are the index, the sender, the date and time, and the optional zone of a header
    // line.
    static const QRegularExpression Entete(
        QStringLiteral("^\\+CMGL:\\s*(\\d+),\"[^\"]*\",\"([^\"]*)\",[^,]*,\"(\\d\\d/\\d\\d/\\d\\d,\\d\\d:\\d\\d:\\d\\d)([+-]\\d+)?\""));
    QList<Sms_Telephone> L;
    QStringList Texte;
    // Clore gives the lines gathered since the last header to the message that header started.
    const auto Clore = [&] {
        if (!L.isEmpty())
            L.last().Texte = Texte.join(QStringLiteral("\n"));
        Texte.clear();
    };
    for (const QString &Ligne : Reponse.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        const QRegularExpressionMatch M = Entete.match(Ligne);
        if (M.hasMatch()) {
            Clore();
            QDateTime Date = QDateTime::fromString(M.captured(3), QStringLiteral("yy/MM/dd,hh:mm:ss"));
            // The yy format gives a year in the 1900s, and adding 100 years moves it into the
            // 2000s.
            Date = Date.addYears(Date.date().year() < 2000 ? 100 : 0);
            // The zone in quarters of an hour.
            Date = Date.addSecs(-M.captured(4).toInt() * 15 * 60);
            L.append({M.captured(1).toInt(), M.captured(2), Date, QString()});
            continue;
        }
        // Skipped lines are those before the first header, the final OK, and blank lines before a
        // message's text begins.
        if (L.isEmpty() || Ligne == u"OK" || (Ligne.isEmpty() && Texte.isEmpty()))
            continue;
        Texte << Ligne;
    }
    Clore();
    for (Sms_Telephone &S : L)
        while (S.Texte.endsWith(u'\n'))
            S.Texte.chop(1);
    return L;
}

QByteArray Enregistrement_Export_SMS(const Sms_Telephone &Sms)
{
    const QString T = QStringLiteral("BEGIN:VMSG\r\nVERSION:1.1\r\nX-IRMC-BOX:INBOX\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nN:\r\nTEL:%1\r\n"
                                     "END:VCARD\r\nBEGIN:VENV\r\nBEGIN:VBODY\r\nDate:%2\r\n%3\r\nEND:VBODY\r\nEND:VENV\r\nEND:VMSG\r\n")
                          .arg(Sms.Expediteur, Sms.Date_UTC.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")), Sms.Texte);
    // The export's 8-bit form: accented letters in Latin-1 (as the Windows code page has them).
    return T.toLatin1();
}

Exporteur_SMS::Exporteur_SMS(int ComNumber, const QString &Chemin_Export, QObject *Parent)
    : QObject(Parent), FChemin(Chemin_Export), FMinuterie(new QTimer(this))
{
    FPort.Set_ComNumber(ComNumber);
    FPort.Set_Gestionnaire_Reception([this](const QByteArray &O) { Recevoir(O); });
    connect(FMinuterie, &QTimer::timeout, this, &Exporteur_SMS::Relever);
}

void Exporteur_SMS::Demarrer(int Intervalle_Ms)
{
    FMinuterie->start(Intervalle_Ms);
    Relever();
}

void Exporteur_SMS::Relever()
{
    if (En_Cours())
        return;
    FEtape = Etape::Format;
    Ecrire(QStringLiteral("AT+CMGF=1"));
}

void Exporteur_SMS::Ecrire(const QString &Commande)
{
    FReponse.clear();
    // The buffer is cleared before each command so the result test sees only this command's reply.
    if (!FPort.Ecrire(Commande + u'\r')) {
        // The phone is away: the next round tries again.
        FEtape = Etape::Repos;
        emit Releve_Termine();
    }
}

void Exporteur_SMS::Recevoir(const QByteArray &Octets)
{
    FReponse += QString::fromLatin1(Octets);
    // A new message announced while resting: read it now.
    if (FEtape == Etape::Repos) {
        // At rest, only a complete +CMTI line starts a round; any other bytes are ignored.
        if (FReponse.contains(QLatin1String("+CMTI:")) && FReponse.endsWith(QLatin1String("\r\n"))) {
            FReponse.clear();
            Relever();
        }
        return;
    }
    // The reply is complete when it ends with OK, ERROR or a +CME/+CMS error line, at the start of
    // the buffer or after a CRLF. Until then more bytes are awaited.
    static const QRegularExpression Resultat(QStringLiteral("(^|\r\n)(OK|ERROR|\\+CM[ES] ERROR:[^\r\n]*)\r\n$"));
    const QRegularExpressionMatch M = Resultat.match(FReponse);
    if (M.hasMatch())
        Suite_Apres_Resultat(M.captured(2) == u"OK");
}

void Exporteur_SMS::Suite_Apres_Resultat(bool Ok)
{
    // Each break ends the round in Repos and emits the signal, leaving the messages on the phone.
    switch (FEtape) {
    case Etape::Repos:
        return;
    case Etape::Format:
        if (!Ok)
            break;
        FEtape = Etape::Liste;
        Ecrire(QStringLiteral("AT+CMGL=\"ALL\""));
        return;
    case Etape::Liste: {
        if (!Ok)
            break;
        const QList<Sms_Telephone> L = Lire_Liste_SMS(FReponse);
        QByteArray Ajout;
        for (const Sms_Telephone &S : L)
            Ajout += Enregistrement_Export_SMS(S);
        QFile F(FChemin);
        // Deleted from the phone only once they are in the file.
        if (Ajout.isEmpty() || !F.open(QIODevice::WriteOnly | QIODevice::Append) || F.write(Ajout) != Ajout.size() || !F.flush())
            break;
        F.close();
        FExportes += int(L.size());
        FA_Supprimer.clear();
        for (const Sms_Telephone &S : L)
            FA_Supprimer << S.Index;
        FEtape = Etape::Suppression;
        Supprimer_Suivant();
        return;
    }
    // Each AT+CMGD result, OK or not, moves on to the next index.
    case Etape::Suppression:
        Supprimer_Suivant();
        return;
    }
    FEtape = Etape::Repos;
    FReponse.clear();
    emit Releve_Termine();
}

void Exporteur_SMS::Supprimer_Suivant()
{
    if (FA_Supprimer.isEmpty()) {
        FEtape = Etape::Repos;
        FReponse.clear();
        emit Releve_Termine();
        return;
    }
    Ecrire(QStringLiteral("AT+CMGD=%1").arg(FA_Supprimer.takeFirst()));
}

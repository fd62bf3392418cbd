#include "engine/Nokia_Unit.h"

#include "common/Fontions_Procedures_Unit.h"
#include "common/Windows1252.h"
#include "data/Procedures_SQL.h"
#include "data/Table_SMS.h"
#include "engine/Execution_Unit.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTimer>

// ----- The export file ------------------------------------------------------------------------------

QString Filtrer_Octets_Export(const QByteArray &Octets)
{
    QString Texte;
    Texte.reserve(Octets.size());
    for (const char C : Octets) {
        const unsigned char O = static_cast<unsigned char>(C);
        if ((O >= 32 && O <= 63) || (O >= 65 && O <= 125))
            Texte += O >= 'a' && O <= 'z' ? QChar(O - 'a' + 'A') : QChar(O);
        else if (O == 144 || O == 181 || O == 183 || O == 201 || O == 224)
            Texte += Decoder_Windows1252(QByteArray(1, C));
        else if (O == 233)
            Texte += QStringLiteral("É");
    }
    return Texte;
}

QStringList Decouper_Enregistrements_SMS(const QString &Texte)
{
    static const QString Debut = QStringLiteral("N:TEL:");
    // D, T, a colon, five zeros, T and six zeros: a message the software exported undated.
    static const QString Tampon_Vide = QStringLiteral("DT:00000T000000");
    QStringList Enregistrements;
    qsizetype P = Texte.indexOf(Debut);
    while (P >= 0) {
        const qsizetype Depart = P + Debut.size();
        const qsizetype Suivant = Texte.indexOf(Debut, Depart);
        const QString E = Texte.mid(Depart, Suivant < 0 ? -1 : Suivant - Depart);
        if (!E.contains(Tampon_Vide) && !E.contains(QLatin1String("00:00:00")) && E.contains(QLatin1String("VBODYDATE")))
            Enregistrements << E;
        P = Suivant;
    }
    return Enregistrements;
}

std::optional<SMS_Export> Lire_Enregistrement_SMS(const QString &E)
{
    static const QString Marque_Date = QStringLiteral("BODYDATE");
    static const QString Fin_Corps = QStringLiteral("END:VBODYE");
    const qsizetype P = E.indexOf(Marque_Date);
    if (P < 0)
        return std::nullopt;
    SMS_Export S;
    for (qsizetype I = P + Marque_Date.size(); I < E.size(); ++I) {
        const QChar C = E.at(I);
        if (C >= u'0' && C <= u'9')
            S.DTT += C;
        else if (C != u' ' && C != u'.' && C != u':')
            break;
    }
    if (S.DTT.size() < 14)
        return std::nullopt;
    const QString D = S.DTT.left(14);
    const QDate Jour(D.mid(4, 4).toInt(), D.mid(2, 2).toInt(), D.left(2).toInt());
    const QTime Heure(D.mid(8, 2).toInt(), D.mid(10, 2).toInt(), D.mid(12, 2).toInt());
    if (!Jour.isValid() || !Heure.isValid())
        return std::nullopt;
    S.Date = QDateTime(Jour, Heure).addSecs(3600);

    const qsizetype Fin_Envoyeur = E.indexOf(QLatin1String("END"));
    S.Envoyeur = Fin_Envoyeur < 0 ? E : E.left(Fin_Envoyeur);
    // ":" and "dd.mm.yyyy hh:mm:ss" follow the mark: 20 characters.
    const qsizetype Debut_Corps = P + Marque_Date.size() + 20;
    const qsizetype Fin = E.indexOf(Fin_Corps, Debut_Corps);
    if (Fin < 0)
        return std::nullopt;
    S.Corps = E.mid(Debut_Corps, Fin - Debut_Corps);
    return S;
}

QString Cle_SMS(const SMS_Export &SMS)
{
    const QByteArray Digest =
        QCryptographicHash::hash((SMS.Envoyeur + u'\n' + SMS.Corps).toUtf8(), QCryptographicHash::Sha1).toHex();
    return SMS.DTT.left(14) + u'-' + QString::fromLatin1(Digest);
}

bool Couvert_Par_Cle_Ancienne(const QSet<QString> &Cles, const SMS_Export &SMS)
{
    // Cut by the column to 14 characters first, later to 64: the stored prefix names it.
    for (qsizetype N = 14; N <= SMS.DTT.size(); ++N)
        if (Cles.contains(SMS.DTT.left(N)))
            return true;
    return false;
}

std::optional<QStringList> Lire_SMS_Nokia_Mobilis(const QString &Chemin)
{
    QFile F(Chemin);
    if (Chemin.isEmpty() || !F.open(QIODevice::ReadOnly))
        return std::nullopt;
    return Decouper_Enregistrements_SMS(Filtrer_Octets_Export(F.readAll()));
}

QString Identifiant_Telephone_Nokia(const QString &IMEI) { return QStringLiteral("IMEI") + IMEI; }

QString Chemin_Export_SMS_Nokia(const QString &Dossier_PC_Suite, const QString &IMEI)
{
    return Dossier_PC_Suite + QStringLiteral("Export/") + Identifiant_Telephone_Nokia(IMEI) + QStringLiteral(".vmg");
}

// ----- The reader ------------------------------------------------------------------------------------

TNokia_Form::TNokia_Form(TExecution_Form *Moteur, QWidget *Parent) : QWidget(Parent), FMoteur(Moteur)
{
    setObjectName(QStringLiteral("Nokia_Form"));
    LectSmsT = new QTimer(this);
    LectSmsT->setObjectName(QStringLiteral("LectSmsT"));
    LectSmsT->setInterval(1000);
    connect(LectSmsT, &QTimer::timeout, this, &TNokia_Form::LectSmsTTimer);
}

TExecution_Form *TNokia_Form::Moteur() const { return FMoteur ? FMoteur : Execution_Form; }

void TNokia_Form::Demarrer(const QString &P_ID, const QString &Chemin_Export)
{
    // Another phone: the messages its reader handled are its own.
    if (P_ID != FP_ID) {
        FCles.clear();
        FCles_Lues = false;
    }
    FP_ID = P_ID;
    FChemin = Chemin_Export;
    Lire_Cles();
    LectSmsT->start();
}

bool TNokia_Form::Lire_Cles()
{
    try {
        FCles.unite(TTable_SMS::Lire_Cles(FP_ID));
        FCles_Lues = true;
    } catch (const Erreur_Telvane &E) {
        // Without the keys every message of the export would be handled again: nothing is
        // read until they are.
        Ecrire_Journal_Programme(QStringLiteral("Clés des SMS non lues : ") + E.Message());
    }
    return FCles_Lues;
}

void TNokia_Form::LectSmsTTimer()
{
    TExecution_Form *M = Moteur();
    LectSmsT->stop();
    if (!M || !M->PC_Suite_Disponible)
        return;
    try {
        Lancer_Operation_Lecture_Nokia();
    } catch (const std::exception &E) {
        Ecrire_Journal_Programme(QStringLiteral("Lecture des SMS : ") + QString::fromLocal8Bit(E.what()));
    }
    LectSmsT->start();
}

void TNokia_Form::Lancer_Operation_Lecture_Nokia()
{
    if (!FCles_Lues && !Lire_Cles())
        return;
    const QDateTime Date = Get_Date_Fichier(FChemin);
    if (Date == Derniere_Date_Export)
        return;
    const std::optional<QStringList> Enregistrements = Lire_SMS_Nokia_Mobilis(FChemin);
    // A file that could not be read is read again at the next tick.
    if (!Enregistrements)
        return;
    Derniere_Date_Export = Date;
    SMS_Mobilis_Vers_Table(*Enregistrements);
}

bool TNokia_Form::Deja_Traite(const QString &Cle, const SMS_Export &SMS) const
{
    return FCles.contains(Cle) || Couvert_Par_Cle_Ancienne(FCles, SMS);
}

void TNokia_Form::SMS_Mobilis_Vers_Table(const QStringList &Enregistrements)
{
    for (const QString &E : Enregistrements) {
        try {
            const std::optional<SMS_Export> SMS = Lire_Enregistrement_SMS(E);
            if (!SMS)
                continue;
            const QString Cle = Cle_SMS(*SMS);
            if (Deja_Traite(Cle, *SMS) || SMS->Envoyeur.toUpper() != Envoyeur_Mobilis)
                continue;
            const Issue_SMS_Mobilis Issue = Stocker(*SMS, Cle);
            if (Issue == Issue_SMS_Mobilis::Traite)
                continue;
            // Not known stored, not handed on: the file is read again at the next tick.
            Derniere_Date_Export = QDateTime();
            // Its writes may have gone in: a message after it would meet the waits as they
            // were before it. They wait, in order, until its next read tells.
            if (Issue == Issue_SMS_Mobilis::Incertain)
                break;
        } catch (const std::exception &Erreur) {
            // This record only; the others go on.
            Ecrire_Journal_Programme(QStringLiteral("SMS non traité : ") + QString::fromLocal8Bit(Erreur.what()));
        }
    }
}

Issue_SMS_Mobilis TNokia_Form::Stocker(const SMS_Export &SMS, const QString &Cle)
{
    // The key goes in with what the message writes, or neither does: a message handled
    // without its key stored would be handled again after a restart, one whose key is
    // stored without its effect would be lost. It waits until the server takes both. A key
    // the server holds already (unique there) is a message handled before, whatever this
    // reader remembers: nothing more is written, and it counts as handled.
    const auto Stocker_Cle = [&] {
        try {
            TTable_SMS::Inserer(FP_ID, Cle, SMS.Envoyeur, SMS.Date, SMS.Corps);
        } catch (const Erreur_Cle_Prise &) {
            throw;
        } catch (const Erreur_Telvane &E) {
            if (!FCles_Refusees.contains(Cle)) {
                FCles_Refusees.insert(Cle);
                Ecrire_Journal_Programme(QStringLiteral("SMS non enregistré, gardé pour plus tard : ") + E.Message());
            }
            throw;
        }
    };
    TExecution_Form *M = Moteur();
    if (M) {
        M->AttenteReponse_MobilisTimer->stop();
        if (const Issue_SMS_Mobilis Issue = M->Traitement_SMS_Mobilis(SMS.Corps, SMS.Date, Stocker_Cle);
            Issue != Issue_SMS_Mobilis::Traite)
            return Issue;
    } else {
        try {
            Stocker_Cle();
        } catch (const Erreur_Cle_Prise &) {
        } catch (const Erreur_Connexion_BDD &) {
            return Issue_SMS_Mobilis::Incertain;
        } catch (const Erreur_Telvane &) {
            return Issue_SMS_Mobilis::Refuse;
        }
    }
    FCles_Refusees.remove(Cle);
    FCles.insert(Cle);
    return Issue_SMS_Mobilis::Traite;
}

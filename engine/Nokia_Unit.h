#pragma once
// The Mobilis SMS reader: a form that is never shown. Once the Mobilis phone and its PC
// software are found, it looks at the software's SMS export file once a second, and each
// message from MOBILIS that it has not seen yet is stored in sms_table and handed to the
// engine's SMS interpretation. Reading, filtering and splitting the file are pure functions.

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

class QTimer;
class TExecution_Form;
enum class Issue_SMS_Mobilis;

// ----- The export file ----------------------------------------------------------------------------

// The file's bytes as one text: 32-63 and 65-125 kept (a-z upper-cased), 144, 181, 183, 201
// and 224 read in the Windows code page, 233 read "É"; every other byte (line ends, "@", "~",
// the zero bytes of a UTF-16 file) dropped.
QString Filtrer_Octets_Export(const QByteArray &Octets);

// The records of that text: what follows each "N:TEL:" up to the next one. A record with the
// empty export stamp "DT:00000T000000", a time "00:00:00" or no "VBODYDATE" is left out.
QStringList Decouper_Enregistrements_SMS(const QString &Texte);

struct SMS_Export {
    QString DTT;        // the digits after "BODYDATE" (day, month, year, hour, minute, second first)
    QDateTime Date;     // the first 14 of them as a date, plus one hour
    QString Envoyeur;   // up to the first "END"
    QString Corps;      // from the 28th character after "BODYDATE" up to "END:VBODYE"
};
// One record read; nothing when its date cannot be read or its body has no end yet (a file
// caught while it is written: the message is read whole at the next change).
std::optional<SMS_Export> Lire_Enregistrement_SMS(const QString &Enregistrement);

// The key that tells a message from every other: its time (the first 14 digits of DTT) and a
// digest of its sender and body (the operator's messages carry their transaction number: two
// alike are one message exported twice). 55 characters whatever the length of the message.
QString Cle_SMS(const SMS_Export &SMS);
// Keys stored before digests were used are DTT alone (digits, cut by the column then at 14 or
// 64): such a key still stands for the message whose DTT starts with it.
bool Couvert_Par_Cle_Ancienne(const QSet<QString> &Cles, const SMS_Export &SMS);

// The records of the file at Chemin; nothing when it cannot be read.
std::optional<QStringList> Lire_SMS_Nokia_Mobilis(const QString &Chemin);

// The phone's identifier (P_ID of sms_table) and its export file, from its IMEI: the same
// values for the same phone.
QString Identifiant_Telephone_Nokia(const QString &IMEI);
QString Chemin_Export_SMS_Nokia(const QString &Dossier_PC_Suite, const QString &IMEI);

// The sender whose messages are read.
inline const QString Envoyeur_Mobilis = QStringLiteral("MOBILIS");

// ----- The reader ---------------------------------------------------------------------------------

class TNokia_Form : public QWidget {
    Q_OBJECT
public:
    // Moteur: the engine that interprets the messages (null: the global Execution_Form).
    explicit TNokia_Form(TExecution_Form *Moteur = nullptr, QWidget *Parent = nullptr);

    // The phone is known: its identifier and export file; the keys this phone stored are
    // read and the timer starts.
    void Demarrer(const QString &P_ID, const QString &Chemin_Export);
    QString P_ID() const { return FP_ID; }
    QString Chemin_Export() const { return FChemin; }

    // The last-write time of the export file at its last successful read.
    QDateTime Derniere_Date_Export = QDateTime(QDate(2000, 1, 1), QTime(0, 0));

    QTimer *LectSmsT;

    // Reads the file when its last-write time changed since its last successful read.
    void Lancer_Operation_Lecture_Nokia();
    // Stores and hands on each new message of MOBILIS, each record on its own, in the file's
    // order. A record refused stays for the next read and the others go on; one whose
    // writes are not known to have gone in (a commit's answer lost) stops the read there.
    void SMS_Mobilis_Vers_Table(const QStringList &Enregistrements);
    // Keys of the messages this phone handled (sms_table's DTT).
    const QSet<QString> &Cles_Stockees() const { return FCles; }
    // True when the message of this key is stored or was handled.
    bool Deja_Traite(const QString &Cle, const SMS_Export &SMS) const;

public slots:
    void LectSmsTTimer();

private:
    TExecution_Form *Moteur() const;
    bool Lire_Cles();
    // Handled, or not stored (refused, or not known to be: the file is read again at the
    // next tick).
    Issue_SMS_Mobilis Stocker(const SMS_Export &SMS, const QString &Cle);

    TExecution_Form *FMoteur;
    QString FP_ID;
    QString FChemin;
    QSet<QString> FCles;
    // Keys whose storing failed, logged once each.
    QSet<QString> FCles_Refusees;
    bool FCles_Lues = false;
};

inline TNokia_Form *Nokia_Form = nullptr;

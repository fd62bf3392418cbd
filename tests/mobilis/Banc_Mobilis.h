#pragma once
// The Mobilis line at work: the real engine (senders, reception, outcomes and the Mobilis
// parsers) on a simulated Mobilis phone through a real serial port, over the suite's
// database and the main window's list. The operator answers every request with the
// announcement of an SMS; the tests hand the SMS over as the reader does.

#include "moteur/Banc_Ligne.h"

#include "engine/Horloge_Moteur.h"

#include <QTest>

// One message as the phone software exports it.
inline QByteArray Message_Export(const char *Envoyeur, const char *Date, const QString &Corps)
{
    return QByteArrayLiteral("BEGIN:VMSG\r\nVERSION:1.1\r\nX-IRMC-STATUS:READ\r\nX-IRMC-BOX:INBOX\r\nBEGIN:VCARD\r\n"
                             "VERSION:2.1\r\nN:\r\nTEL:")
           + Envoyeur + "\r\nEND:VCARD\r\nBEGIN:VENV\r\nBEGIN:VBODY\r\nDate:" + Date + "\r\n" + Corps.toLatin1()
           + "\r\nEND:VBODY\r\nEND:VENV\r\nEND:VMSG\r\n";
}

class Banc_Mobilis : public Banc_Ligne {
protected:
    static constexpr int Op = Operateur_Mobilis;
    const QString Numero = QStringLiteral("0661234567");
    static inline const QString Annonce = QStringLiteral("Votre demande est prise en charge, un SMS vous sera envoye");
    static inline const QString Annonce_Lue = QStringLiteral("VOTRE DEMANDE EST PRISE EN CHARGE, UN SMS VOUS SERA ENVOYE");
    // The balance SMS: Poste 10000, Assilou 2000, Data 3000, GTS 0, Mobilis 500 (15500).
    static inline const QString SMS_Solde = QStringLiteral(
        "VOTRE BALANCE: POSTE EST 10000 DA, ASSILOU EST 2000 DA, DATA EST 3000 DA, GTS EST 0 DA, MOBILIS EST 500 DA.");
    const QDateTime T0 = QDateTime(QDate::currentDate(), QTime(10, 0, 0));

    std::unique_ptr<Horloge_Moteur::Horloge_Fixe> Horloge;

    void SetUp() override
    {
        Banc_Moteur::SetUp();
        Horloge = std::make_unique<Horloge_Moteur::Horloge_Fixe>(T0);
        Prefixe_Flexy_Mobilis = QStringLiteral("*610*");
        Pin_Mobilis = QStringLiteral("38162");
        Code_Credit_Mobilis = QStringLiteral("*632#");
        Seil_Alerte_Credit_Mobilis = 1000;
        Latence_Mobilis = 0;
        Ecrire_Code_Distributeur_Mobilis(QStringLiteral("03"));
        Demarrer_Moteur();
        // The phone was recognised at sign-in.
        M->Com_Mobilis = Op;
        M->Modele_Nokia = true;
        M->IMEI_Mobilis = QStringLiteral("351234567890123");
    }

    void TearDown() override
    {
        Arreter_Moteur();
        Horloge.reset();
        Banc_Moteur::TearDown();
    }

    void Scenario(const QString &Texte) { Banc_Moteur::Scenario(Op, Texte); }

    // Every USSD request of the line is taken in charge, its outcome to follow by SMS.
    static QString Tout_Par_SMS()
    {
        return QStringLiteral("motif AT\\+CUSD=1,\".*#\",15\nrepondre OK\npause 20\ncusd 0 15 ") + Annonce + u'\n';
    }

    bool Attendre(const std::function<bool()> &Condition, int Ms = Attente_Max_Ms) { return QTest::qWaitFor(Condition, Ms); }
    bool Attendre_Ligne_Au_Repos(int Ms = Attente_Max_Ms)
    {
        return Attendre([&] { return M->Mobilis_List.IsEmpty() && M->Ligne(Op).Etat_Ligne == Etat_Repos && !M->Ligne(Op).Ligne_Occupee; }, Ms);
    }

    int Operation(int Montant, const QString &N = QString())
    {
        M->Ajouter_Operation(Op, Mode_Transfert, 1, QString(), N.isEmpty() ? Numero : N, Montant, 0, 0, QString());
        return M->Dernier_Transfert_ID;
    }

    static QVariant Colonne(int Id, const char *Champ) { return Ligne_Stockee(Id).value(QLatin1String(Champ)); }
    QVariant Valeur_Liste(int Id, const char *Champ) const
    {
        const int L = Liste.Chercher_Ligne(QStringLiteral("Transfert_ID"), Id);
        return L < 0 ? QVariant() : Liste.Valeur(L, QLatin1String(Champ));
    }
    QStringList Textes_Soldes() const
    {
        QStringList L;
        for (QLabel *E : Fenetre->Credit_Mobilis_Label)
            L << E->text();
        return L;
    }
};

#pragma once
// The Djezzy line at work: the real engine (senders, reception, outcomes and the Djezzy
// parsers) on a simulated Djezzy phone through a real serial port, over the suite's
// database, the main window and its transaction list. The phone plays the operator's side
// from a scenario written per test.

#include "moteur/Banc_Ligne.h"

#include "app/Login_Unit.h"
#include "engine/Fenetre_Offres.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

// An offer window of the tests': it records what the engine asks of it and, once the
// offers are shown, chooses one as the clerk would (its option is sent to the line).
class Fenetre_Offres_Test : public TFenetre_Offres {
public:
    explicit Fenetre_Offres_Test(TExecution_Form &Moteur) : FMoteur(Moteur) {}

    QStringList Appels;
    QStringList Offres;
    QString Confirmation;
    QString Message = QStringLiteral("OPERATION ANNULÉE PAR L'UTILISATEUR");
    // The option the clerk picks when the offers are shown ("" picks nothing).
    QString Choix_Du_Commis;

    void Remplir_les_Offres(const QStringList &Lignes) override
    {
        Appels << QStringLiteral("Remplir_les_Offres");
        Offres = Lignes;
    }
    void Config_Offres() override
    {
        Appels << QStringLiteral("Config_Offres");
        if (Choix_Du_Commis.isEmpty())
            return;
        // What the window's choice does: the offer becomes the operation's, its option goes.
        for (const QString &L : Offres) {
            QString Numero, Texte;
            int Montant = 0;
            if (Decouper_Ligne_Offre(L, Numero, Texte, Montant) && Numero == Choix_Du_Commis) {
                TOperation_Courante &O = FMoteur.Ligne(Operateur_Djezzy).Operation_Courante;
                O.Montant = QString::number(Montant);
                O.Choix = Normaliser_Texte_Reponse(Texte);
            }
        }
        FMoteur.Ligne(Operateur_Djezzy).Ligne_Occupee = true;
        FMoteur.Ligne(Operateur_Djezzy).Operation_Courante.Reponse = Choix_Du_Commis;
        FMoteur.Envoyer_Reponse(Operateur_Djezzy, Choix_Du_Commis);
    }
    void Remplir_Confirmation(const QString &Texte) override
    {
        Appels << QStringLiteral("Remplir_Confirmation");
        Confirmation = Texte;
    }
    void Config_Confirmation() override { Appels << QStringLiteral("Config_Confirmation"); }
    QString Message_Annulation() const override { return Message; }
    void Ajouter_Lien(const QString &, const QString &) override {}
    void Remplir_Introduire_Montant() override {}
    void Config_Introduire_Montant() override {}
    QString Reponse_Min_Offre() const override { return QStringLiteral("-1"); }
    // Closing clears the window's flag, as the window's own close does.
    void Fermer() override
    {
        Appels << QStringLiteral("Fermer");
        FMoteur.Fenetre_Offres_Ouverte.remove(FMoteur.Ligne(Operateur_Djezzy).Operation_Courante.Transfert_ID.toInt());
    }

private:
    TExecution_Form &FMoteur;
};

class Banc_Djezzy : public Banc_Ligne {
protected:
    static constexpr int Op = Operateur_Djezzy;
    const QString Numero = QStringLiteral("0770123456");


    void SetUp() override
    {
        Banc_Moteur::SetUp();
        Executer_SQL(QStringLiteral("DELETE FROM offre_table"));
        Prefixe_Flexy_Djezzy = QStringLiteral("*760*");
        Prefixe_Facture_Djezzy = QStringLiteral("*761*");
        Pin_Djezzy = QStringLiteral("38162");
        Code_Credit_Djezzy = QStringLiteral("*710#");
        EnvBonusDjezzy = false;
        Confirmation_Automatique_Djezzy = true;
        Seil_Alerte_Credit_Djezzy = 1000;
        Demarrer_Moteur();
    }

    void TearDown() override
    {
        Arreter_Moteur();
        Banc_Moteur::TearDown();
    }

    // The main window as the clerk sees it at the start of a day, on the engine's list.
    void Montrer_Fenetre_Principale(int Hauteur = 768)
    {
        Seil_Alerte = 0;
        Notif_Num_Deja = false;
        Le_Poste_Est_Serveur = true;
        Execution_Form = M.get();
        Fenetre->Commencer();
        M->Definir_Liste_Transferts(Fenetre->Transfert);
        Fenetre->resize(1366, Hauteur);
        Fenetre->show();
        QApplication::setActiveWindow(Fenetre.get());
    }

    // The operator's side of the Djezzy line.
    void Scenario(const QString &Texte) { Banc_Moteur::Scenario(Op, Texte); }
    static QString Solde(int Credit, int Bonus) { return Solde_Djezzy(Credit, Bonus); }

    static QString Requete_Transfert(const QString &Numero, int Montant)
    {
        return QStringLiteral("AT+CUSD=1,\"*760*%1*%2*38162#\",15").arg(Numero).arg(Montant);
    }

    bool Attendre(const std::function<bool()> &Condition, int Ms = Attente_Max_Ms) { return QTest::qWaitFor(Condition, Ms); }

    // The line has run everything it was given and rests.
    bool Attendre_Ligne_Au_Repos(int Ms = Attente_Max_Ms)
    {
        return Attendre([&] { return M->Djezzy_list.IsEmpty() && M->Ligne(Op).Etat_Ligne == Etat_Repos && !M->Ligne(Op).Ligne_Occupee; }, Ms);
    }

    int Operation(int Montant, int Mode = Mode_Transfert, const QString &N = QString())
    {
        M->Ajouter_Operation(Op, Mode, 1, QString(), N.isEmpty() ? Numero : N, Montant, 0, 0, QString());
        return M->Dernier_Transfert_ID;
    }

    static QVariant Colonne(int Id, const char *Champ) { return Ligne_Stockee(Id).value(QLatin1String(Champ)); }
    QVariant Valeur_Liste(int Id, const char *Champ) const
    {
        const int L = Liste.Chercher_Ligne(QStringLiteral("Transfert_ID"), Id);
        return L < 0 ? QVariant() : Liste.Valeur(L, QLatin1String(Champ));
    }
    // The exchange text made of these entries.
    static QString Echange(const QStringList &Entrees)
    {
        QStringList L;
        for (const QString &E : Entrees)
            L << E + QStringLiteral("\r\n") + QString(56, u'-');
        return L.join(QStringLiteral("\r\n"));
    }

    // Status, message and the balances around a transaction, as stored and as listed.
    void Verifier_Ligne(int Id, int Status, const QString &Message, QVariant Ancien_Credit, QVariant Ancien_Bonus,
                        QVariant Nouveau_Credit, QVariant Nouveau_Bonus)
    {
        const QVariantMap L = Ligne_Stockee(Id);
        EXPECT_EQ(L.value(QStringLiteral("Status")).toInt(), Status);
        EXPECT_EQ(L.value(QStringLiteral("Message_Transfert")).toString(), Message);
        auto Egal = [](const QVariant &Lu, const QVariant &Attendu, const char *Nom) {
            if (Attendu.isNull())
                EXPECT_TRUE(Lu.isNull()) << Nom << " = " << Lu.toString().toStdString();
            else
                EXPECT_EQ(Lu.toInt(), Attendu.toInt()) << Nom;
        };
        Egal(L.value(QStringLiteral("Ancien_Credit")), Ancien_Credit, "Ancien_Credit");
        Egal(L.value(QStringLiteral("Ancien_Bonus")), Ancien_Bonus, "Ancien_Bonus");
        Egal(L.value(QStringLiteral("Nouveau_Credit")), Nouveau_Credit, "Nouveau_Credit");
        Egal(L.value(QStringLiteral("Nouveau_Bonus")), Nouveau_Bonus, "Nouveau_Bonus");
        // The main window's list shows the same.
        EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), Status);
        EXPECT_EQ(Valeur_Liste(Id, "Message_Transfert").toString(), Message);
        if (!Nouveau_Credit.isNull())
            EXPECT_EQ(Valeur_Liste(Id, "Nouveau_Credit").toInt(), Nouveau_Credit.toInt());
        if (!Ancien_Credit.isNull())
            EXPECT_EQ(Valeur_Liste(Id, "Ancien_Credit").toInt(), Ancien_Credit.toInt());
    }
};

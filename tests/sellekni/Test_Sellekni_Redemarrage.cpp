// A Sellekni post's engine killed (SIGKILL) while a card recharge is on the phone, then
// started again on the same phone and database: the card may have been loaded, so its row
// is left to check, never failed, and the new engine's first balance settles it.
#include "Environnement_Test.h"
#include "Poste_Moteur_Processus.h"

#include "data/Procedures_SQL.h"
#include "engine/Constantes_Lignes.h"
#include "tools/modemsim/Simulateur_Modem.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTest>

namespace {

constexpr int Com_Sellekni = Operateur_Sellekni;
// The pilot's first card with --premier 234567.
const QString Requete = QStringLiteral("AT+CUSD=1,\"*111*123450000234567#\",15");

QString Solde(int Credit)
{
    return QStringLiteral("sur AT+CUSD=1,\"*222#\",15\nune-fois\nrepondre OK\ncusd 0 15 Votre solde est de %1 DA\n").arg(Credit);
}

struct Etat_Stocke {
    int Status = -1;
    QString Message;
    QVariant Ancien_Credit, Nouveau_Credit;
    int Montant = -1;
};

class Sellekni_Redemarrage : public Base_Test_BDD {
protected:
    std::unique_ptr<Dossier_Programme_Temporaire> Dossier;
    std::unique_ptr<Simulateur_Modem> Modem;

    void SetUp() override
    {
        Base_Test_BDD::SetUp();
        Executer_SQL(QStringLiteral("DELETE FROM transfert_table; DELETE FROM transfert_archive_table"));
        Dossier = std::make_unique<Dossier_Programme_Temporaire>();
    }

    // The phone: a balance, the card taken without a word before the engine dies, then the
    // balance the second engine asks.
    void Brancher_Telephone(int Solde_Apres)
    {
        Scenario_Modem S;
        QString Erreur;
        ASSERT_TRUE(Lire_Scenario(Solde(3000) + QStringLiteral("sur ") + Requete + QStringLiteral("\nune-fois\nrepondre OK\n")
                                      + Solde(Solde_Apres),
                                  S, &Erreur))
            << Erreur.toStdString();
        Modem = std::make_unique<Simulateur_Modem>(S);
        ASSERT_TRUE(Modem->Brancher(Com_Sellekni)) << Modem->Message_Erreur().toStdString();
    }

    void Lancer_Poste(QProcess &P, int Nombre)
    {
        QString Erreur;
        ASSERT_TRUE(Lancer_Poste_Moteur(P, *Dossier,
                                        {QStringLiteral("--operateur"), QStringLiteral("sellekni"), QStringLiteral("--dossier"),
                                         Dossier->Chemin(), QStringLiteral("--base"), Nom_Base(), QStringLiteral("--socket"),
                                         Serveur_De_Test().Socket, QStringLiteral("--premier"), QStringLiteral("234567"),
                                         QStringLiteral("--nombre"), QString::number(Nombre)},
                                        Erreur))
            << Erreur.toStdString();
    }

    static Etat_Stocke Ligne(int Id)
    {
        QSqlQuery Q(Base());
        Q.prepare(QStringLiteral("SELECT Status, Message_Transfert, Ancien_Credit, Nouveau_Credit, Montant_Transfert "
                                 "FROM transfert_table WHERE Transfert_ID=?"));
        Q.addBindValue(Id);
        EXPECT_TRUE(Q.exec());
        if (!Q.next())
            return {};
        return {Q.value(0).toInt(), Q.value(1).toString(), Q.value(2), Q.value(3), Q.value(4).toInt()};
    }
    static int Seule_Recharge()
    {
        QSqlQuery Q(Base());
        EXPECT_TRUE(Q.exec(QStringLiteral("SELECT Transfert_ID FROM transfert_table WHERE Mode_ID=111")));
        return Q.size() == 1 && Q.next() ? Q.value(0).toInt() : 0;
    }
};

// Each case: the balance the second engine reads, and what it makes of the card left: a
// rise is the card loaded, stored with the rise as its amount, unless it is one the line
// counts as received credit, which leaves the card to the clerk.
TEST_F(Sellekni_Redemarrage, Carte_En_Vol_Laissee_A_Verifier_Puis_Reglee_Par_Le_Solde)
{
    struct Cas {
        const char *Nom;
        int Solde_Apres;
        int Status;
        int Montant;
    };
    const Cas Table[] = {
        {"solde monte : carte chargee", 4000, Status_Recharge, 1000},
        {"solde monte de 10 000 : laissee au commis", 13000, Status_A_Verifier, 0},
        {"solde immobile : carte non chargee", 3000, Status_Echec, 0},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        Executer_SQL(QStringLiteral("DELETE FROM transfert_table"));
        Brancher_Telephone(C.Solde_Apres);

        QProcess Premier;
        Etat_Stocke A_L_Envoi;
        QObject Contexte;
        QObject::connect(Modem.get(), &Simulateur_Modem::Commande_Recue, &Contexte, [&](const QString &Commande) {
            if (Commande != Requete)
                return;
            Premier.kill();
            A_L_Envoi = Ligne(Seule_Recharge());
        });
        Lancer_Poste(Premier, 1);
        Attendre_Sans_Borne([&] { return Premier.state() == QProcess::NotRunning; },
                            "the first engine's end: killed once its card reaches the phone",
                            [&] { return Fin_Journaux_Poste(*Dossier); });
        ASSERT_TRUE(Modem->Commandes_Recues().contains(Requete)) << "the first engine ended before its card";
        EXPECT_EQ(Premier.exitStatus(), QProcess::CrashExit);

        // The card reached the phone on a row already to check; the kill left it so.
        const int Id = Seule_Recharge();
        ASSERT_NE(Id, 0);
        EXPECT_EQ(A_L_Envoi.Status, Status_A_Verifier);
        EXPECT_EQ(A_L_Envoi.Message, Message_Requete_Envoyee);
        const Etat_Stocke Laisse = Ligne(Id);
        EXPECT_EQ(Laisse.Status, Status_A_Verifier);
        EXPECT_EQ(Laisse.Message, Message_Requete_Envoyee);
        EXPECT_EQ(Laisse.Ancien_Credit.toInt(), 3000);
        EXPECT_TRUE(Laisse.Nouveau_Credit.isNull());

        QProcess Second;
        Lancer_Poste(Second, 0);
        Attendre_Sans_Borne([&] { return Second.state() == QProcess::NotRunning; },
                            "the second engine's exit: it ends once its line rests with nothing queued",
                            [&] { return Fin_Journaux_Poste(*Dossier); });
        EXPECT_EQ(Second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(Second.exitCode(), 0) << Fin_Journaux_Poste(*Dossier);
        const Etat_Stocke Regle = Ligne(Id);
        EXPECT_EQ(Regle.Status, C.Status);
        EXPECT_EQ(Regle.Nouveau_Credit.toInt(), C.Solde_Apres);
        EXPECT_EQ(Regle.Montant, C.Montant);
        // Sent once: the second engine did not send it again.
        EXPECT_EQ(Modem->Commandes_Recues().count(Requete), 1);
    }
}

} // namespace

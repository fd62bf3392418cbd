// Offers from the main window to the recorded row, through the real windows: the "+" key
// on the grid opens the operation window, the clerk types the number, picks "Offres" and
// sends; the operation window hands the offer to the engine and shows the operator's offer
// window; the simulated phone plays the operator's pages; the clerk browses, chooses and
// confirms, cancels, or lets the countdown run out. The row reads "Succès" only on the
// operator's word, and the line ends at rest.
#include "offres/Banc_Offres.h"

#include "operations/Operation_Unit.h"
#include "operations/Thematique_Ooredoo_Unit.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {
constexpr int Op_Ooredoo = Operateur_Ooredoo;
constexpr int Op_Sellekni = Operateur_Sellekni;

void Taper(const QString &Texte)
{
    for (const QChar C : Texte)
        QTest::keyClick(QApplication::focusWidget(), C.toLatin1());
}
void Touche(Qt::Key K) { QTest::keyClick(QApplication::focusWidget(), K); }

// One balance reply of the Ooredoo and of the Sellekni line, once.
QString Solde_Ooredoo(int Credit)
{
    return Sur(Commande(QStringLiteral("*200*9157#")),
               QStringLiteral("Votre credit est %1.00 DA, Bonus 0 DA, Fidelite 0 pts").arg(Credit), 0);
}
QString Solde_Sellekni(int Credit)
{
    return Sur(Commande(QStringLiteral("*222#")), QStringLiteral("Votre solde est de %1 DA").arg(Credit), 0);
}

const QString Requete_Ooredoo = Commande(QStringLiteral("*585*0550123456#"));
const QString Requete_Sellekni = Commande(QStringLiteral("*665*1*0661234567*0*9157#"));
// The Sellekni plans on two pages, linked both ways.
const QString Page_1_Sellekni = QStringLiteral("Selectionnez le plan\\n1- MIX 500\\n2- MIX 1000\\n9- Suivant");
const QString Page_2_Sellekni = QStringLiteral("3- MIX 2000\\n4- MIX 3000\\n0- Precedent");
} // namespace

class Chaine_Offres : public Banc_Offres {
protected:
    std::unique_ptr<TOperation_Form> Operation;

    void SetUp() override
    {
        Banc_Offres::SetUp();
        Confirmation_Automatique_Djezzy = false;
        Pin_Ooredoo = QStringLiteral("9157");
        Code_Credit_Ooredoo = QStringLiteral("*200*9157#");
        Confirmation_Automatique_Ooredoo = false;
        Seil_Alerte_Credit_Ooredoo = 0;
        Pin_Sellekni = QStringLiteral("9157");
        Code_Credit_Sellekni = QStringLiteral("*222#");
        Montrer_Fenetre_Principale();
        Operation = std::make_unique<TOperation_Form>();
        Operation_Form = Operation.get();
    }

    void TearDown() override
    {
        // The offer windows belong to the operation window and go with it.
        Operation.reset();
        Operation_Form = nullptr;
        Execution_Form = nullptr;
        Banc_Offres::TearDown();
    }

    // The clerk at the counter, from the "+" key on the grid until both windows are closed:
    // the number and the mode are typed once the operation window has the focus (Descentes
    // rows down the modes; Montant_Actif: Enter passes the amount field first); Au_Guichet
    // acts on each focus change inside the offer window (a page shown, the confirmation,
    // the amount asked), once that change is over. The focus, not a delay, says when.
    void Au_Comptoir(int Ligne, const QString &Numero, int Descentes, bool Montant_Actif,
                     const std::function<void(TThematique_Form &W, QWidget *Focus)> &Au_Guichet)
    {
        Repondeur_Scripte Reponses({Reponse_Dialogue::Oui}); // "Nouveau numéro!": yes
        bool Saisi = false;
        QPointer<TThematique_Form> Offre;
        QObject Contexte;
        QObject::connect(qApp, &QApplication::focusChanged, &Contexte, [&](QWidget *, QWidget *Nouveau) {
            if (!Nouveau)
                return;
            if (!Saisi && Nouveau->window() == Operation.get()) {
                Saisi = true;
                QMetaObject::invokeMethod(&Contexte, [&] {
                    Taper(Numero);
                    Touche(Qt::Key_Return); // to the modes
                    for (int I = 0; I < Descentes; ++I)
                        Touche(Qt::Key_Down);
                    Touche(Qt::Key_Return);
                    if (Montant_Actif)
                        Touche(Qt::Key_Return); // the amount stays 0
                }, Qt::QueuedConnection);
                return;
            }
            auto *W = qobject_cast<TThematique_Form *>(Nouveau->window());
            if (!W)
                return;
            if (!Offre) {
                // Shown by the operation window, modally, at its place, on the offer it handed over.
                Offre = W;
                EXPECT_EQ(W->Operateur_ID, Ligne);
                EXPECT_EQ(W->Transfert_ID, M->Dernier_Transfert_ID);
                EXPECT_TRUE(W->isModal());
                EXPECT_FALSE(Operation->isVisible());
                EXPECT_EQ(W->Numero_Edit->text(), Grouper_Chiffres_Par_Deux(Numero));
            }
            QPointer<QWidget> Focus = Nouveau;
            QMetaObject::invokeMethod(&Contexte, [&, W, Focus] {
                if (Focus && Focus->hasFocus() && W->isVisible())
                    Au_Guichet(*W, Focus);
            }, Qt::QueuedConnection);
        });
        // A clerk who never gets the window he waits for: the test fails instead of hanging.
        QTimer::singleShot(Attente_Max_Ms, &Contexte, [&] {
            ADD_FAILURE() << "the dialogue did not end";
            if (Offre && Offre->isVisible())
                Offre->Fermer();
            Operation->reject();
        });
        QTest::keyClick(Fenetre->Transf_DBGrid, Qt::Key_Plus, Qt::NoModifier);
        ASSERT_TRUE(Attendre([&] { return Saisi && !Operation->isVisible() && Offre && !Offre->isVisible(); }, Attente_Max_Ms + 5000));
        EXPECT_TRUE(Operation->Operation_Confirmee);
        EXPECT_EQ(Reponses.Textes().size(), 1); // "Nouveau numéro!"
    }

    bool Ligne_Au_Repos(int Ligne)
    {
        return Attendre([&] {
            return M->Liste_Attente(Ligne).IsEmpty() && M->Ligne(Ligne).Etat_Ligne == Etat_Repos && !M->Ligne(Ligne).Ligne_Occupee;
        }, Attente_Max_Ms);
    }

    // A cell of the main window's grid on the row of a transaction.
    QString Cellule(int Id, int Colonne_Grille) const
    {
        const TJeu_Donnees &T = *Fenetre->Transfert;
        const int L = T.Chercher_Ligne(QStringLiteral("Transfert_ID"), Id);
        const int P = L < 0 ? -1 : T.Position_De_La_Ligne(L);
        return P < 0 ? QString() : Fenetre->Modele_Transfert->index(P, Colonne_Grille).data().toString();
    }
    static constexpr int Colonne_Mode = 1, Colonne_Montant = 4, Colonne_Status = 9;

    // The end of every chain: the operator's word recorded in the table and in the grid,
    // the offer window closed and forgotten, the line at rest.
    void Verifier_Fin(int Ligne, int Id, int Status, const QString &Message, const QString &Choix)
    {
        ASSERT_TRUE(Ligne_Au_Repos(Ligne)) << Modems[Ligne]->Commandes_Recues().join(" | ").toStdString();
        EXPECT_EQ(Colonne(Id, "Operateur_ID").toInt(), Ligne);
        EXPECT_EQ(Colonne(Id, "Mode_ID").toInt(), Mode_Offre);
        EXPECT_EQ(Colonne(Id, "Status").toInt(), Status);
        EXPECT_EQ(Colonne(Id, "Message_Transfert").toString(), Message);
        EXPECT_EQ(Colonne(Id, "Choix").toString(), Choix);
        EXPECT_EQ(Cellule(Id, Colonne_Status), Status == Status_Succes ? QStringLiteral("Succès") : QStringLiteral("Échec"));
        EXPECT_EQ(Cellule(Id, Colonne_Mode), Choix);
        EXPECT_TRUE(M->Fenetre_Offres_Ouverte.isEmpty());
        if (Status != Status_Succes)
            EXPECT_EQ(Sons.count(QStringLiteral("Succes")), 0); // nothing was confirmed
    }

    // The answers written to the line after its offer request.
    QStringList Reponses_Apres(int Ligne, const QString &Requete) const
    {
        const QStringList &C = Modems.at(Ligne)->Commandes_Recues();
        const qsizetype Debut = C.indexOf(Requete);
        QStringList R;
        if (Debut < 0)
            return R;
        for (const QString &L : C.mid(Debut + 1))
            if (L.startsWith(QStringLiteral("AT+CUSD=1,\"")) && !L.contains(u'*'))
                R << L;
        return R;
    }
};

// Djezzy, all by keyboard: three pages gathered into one list, the clerk goes down to the
// 500 DA pass and chooses with Enter, confirms with Enter on the confirmation page.
TEST_F(Chaine_Offres, Djezzy_Trois_Pages_Au_Clavier)
{
    Scenario(Solde(12000, 200)
             + Sur(Requete_Offre, QStringLiteral("Choisir votre offre:\\n1: Pass 100DA 1J\\n2: Pass 500DA 7J\\n9: Suite"))
             + Sur(Commande("9"), QStringLiteral("3: Pass 1000DA 15J\\n9: Suite"))
             + Sur(Commande("9"), QStringLiteral("4: Pass 2000DA 30J\\n0: Retour")) + Sur(Commande("2"), Confirmation_500)
             + Sur(Commande("1"), QStringLiteral("Votre demande est en cours de traitement"), 0) + Solde(11500, 200));
    QStringList Etapes;
    Au_Comptoir(Op, Numero, 1, false, [&](TThematique_Form &W, QWidget *Focus) {
        const int Id = M->Dernier_Transfert_ID;
        if (Focus == W.Offres_Grid && W.Etat == TThematique_Form::Etat_Offres) {
            Etapes << QStringLiteral("offres");
            EXPECT_EQ(Lignes_Affichees(W), QStringList({"PASS 2000DA 30J", "PASS 1000DA 15J", "PASS 500DA 7J", "PASS 100DA 1J"}));
            EXPECT_FALSE(M->Ligne(Op).Ligne_Occupee); // the line waits for the clerk
            Touche(Qt::Key_Down);
            Touche(Qt::Key_Down);
            EXPECT_EQ(W.Offre_Courante(), QStringLiteral("PASS 500DA 7J"));
            EXPECT_EQ(W.Montant_Edit->text(), QStringLiteral("500"));
            Touche(Qt::Key_Return);
            EXPECT_EQ(W.Etat, TThematique_Form::Etat_Attente_Choix);
        } else if (Focus == W.Envoyer_Button && W.Etat == TThematique_Form::Etat_Confirmation) {
            Etapes << QStringLiteral("confirmation");
            EXPECT_EQ(Lignes_Affichees(W), QStringList({"VOUS VOULEZ ACTIVER PASS 500DA 7J"}));
            // Chosen is not confirmed: no word from the operator yet.
            EXPECT_NE(Colonne(Id, "Status").toInt(), Status_Succes);
            EXPECT_EQ(Colonne(Id, "Choix").toString(), QStringLiteral("PASS 500DA 7J"));
            Touche(Qt::Key_Return);
            EXPECT_FALSE(W.isVisible());
        }
    });
    const int Id = M->Dernier_Transfert_ID;
    EXPECT_EQ(Etapes, QStringList({"offres", "confirmation"}));
    Verifier_Fin(Op, Id, Status_Succes, QStringLiteral("VOTRE DEMANDE EST EN COURS DE TRAITEMENT"), QStringLiteral("PASS 500DA 7J"));
    EXPECT_EQ(Reponses_Apres(Op, Requete_Offre), QStringList({Commande("9"), Commande("9"), Commande("2"), Commande("1")}));
    EXPECT_EQ(Colonne(Id, "Montant_Transfert").toInt(), 500);
    EXPECT_EQ(Cellule(Id, Colonne_Montant), QStringLiteral("500 DA"));
    EXPECT_EQ(Colonne(Id, "Nouveau_Credit").toInt(), 11500);
}

// Djezzy, the clerk does nothing on the list: the window's own countdown (its ticks made
// short through the window's timer) runs out, the cheapest offer is answered and its
// confirmation page cancelled by the engine; the row fails with the expiry message.
TEST_F(Chaine_Offres, Djezzy_Compte_A_Rebours_Ecoule)
{
    const QString Confirmation_100 =
        QStringLiteral("Vous voulez activer Pass 100DA 1J sur le numero 0770123456\\n1 pour confirmer\\n2 pour annuler");
    Scenario(Solde(12000, 200) + Menu_Deux_Pages + Sur(Commande("1"), Confirmation_100)
             + Sur(Commande("2"), QStringLiteral("Votre demande est annulee"), 0) + Solde(12000, 200));
    int Listes = 0;
    Au_Comptoir(Op, Numero, 1, false, [&](TThematique_Form &W, QWidget *Focus) {
        if (Focus != W.Offres_Grid || W.Etat != TThematique_Form::Etat_Offres)
            return;
        ++Listes;
        EXPECT_EQ(W.windowTitle(), QStringLiteral("Temps restant: 30 secondes"));
        EXPECT_TRUE(W.Timer->isActive());
        W.Timer->setInterval(10); // 31 ticks still, each short
    });
    const int Id = M->Dernier_Transfert_ID;
    EXPECT_EQ(Listes, 1);
    Verifier_Fin(Op, Id, Status_Echec, Expire, QStringLiteral("Offres"));
    EXPECT_EQ(Reponses_Apres(Op, Requete_Offre), QStringList({Commande("9"), Commande("1"), Commande("2")}));
    EXPECT_FALSE(M->Ligne(Op).Annulation_Demandee.Est_Demandee(Id));
}

// Ooredoo, by mouse: the first page's "PLUS" row leads to the second page, where the
// clerk double-clicks the free-amount offer; the amount is typed when the operator asks
// for it, and the PIN question confirmed with the Envoyer button. The PIN goes to the phone
// in full and is masked in the exchange text and the traffic log.
TEST_F(Chaine_Offres, Ooredoo_Deux_Pages_A_La_Souris_Montant_Et_PIN)
{
    Banc_Moteur::Scenario(Op_Ooredoo,
                          Solde_Ooredoo(12000)
                              + Sur(Requete_Ooredoo, QStringLiteral("1:Hayla 500DA\\n2:Hayla 1000DA\\n8:Plus"))
                              + Sur(Commande("8"), QStringLiteral("3:Hayla Libre\\n9:Retour"))
                              + Sur(Commande("3"), QStringLiteral("Veuillez introduire le montant"))
                              + Sur(Commande("1500"), QStringLiteral("1500DA Hayla Libre, entrez le code PIN  :"))
                              + Sur(Commande("9157"), QStringLiteral("OK Num 0550123456 Hayla Libre active"), 0)
                              + Solde_Ooredoo(10500));
    const auto Double_Clic = [](TThematique_Form &W, const QString &Offre) {
        const int R = int(Lignes_Affichees(W).indexOf(Offre));
        ASSERT_GE(R, 0) << Offre.toStdString();
        const QPoint Centre = W.Offres_Grid->visualRect(W.Offres_Grid->model()->index(R, 0)).center();
        QTest::mouseClick(W.Offres_Grid->viewport(), Qt::LeftButton, {}, Centre);
        QTest::mouseDClick(W.Offres_Grid->viewport(), Qt::LeftButton, {}, Centre);
    };
    QStringList Etapes;
    Au_Comptoir(Op_Ooredoo, QStringLiteral("0550123456"), 1, false, [&](TThematique_Form &W, QWidget *Focus) {
        const int Id = M->Dernier_Transfert_ID;
        if (Focus == W.Offres_Grid && W.Etat == TThematique_Form::Etat_Offres) {
            if (Etapes.isEmpty()) {
                Etapes << QStringLiteral("page 1");
                EXPECT_EQ(Lignes_Affichees(W), QStringList({"HAYLA 1000DA", "HAYLA 500DA", "PLUS"}));
                // The list as the operator's first page came, for review.
                ASSERT_GT(W.Offres_Grid->model()->rowCount(), 0);
                ASSERT_TRUE(W.Offres_Grid->isVisible());
                Photo(W, QStringLiteral("Thematique_Ooredoo_Form"));
                Double_Clic(W, QStringLiteral("PLUS"));
            } else {
                Etapes << QStringLiteral("page 2");
                EXPECT_EQ(Lignes_Affichees(W), QStringList({"HAYLA LIBRE", "RETOUR"}));
                Double_Clic(W, QStringLiteral("HAYLA LIBRE"));
            }
            EXPECT_EQ(W.Etat, TThematique_Form::Etat_Attente_Choix);
        } else if (Focus == W.Montant_Edit && W.Etat == TThematique_Form::Etat_Montant) {
            Etapes << QStringLiteral("montant");
            EXPECT_EQ(Lignes_Affichees(W), QStringList({"Veuillez introduire le Montant"}));
            EXPECT_EQ(Colonne(Id, "Choix").toString(), QStringLiteral("HAYLA LIBRE"));
            Taper(QStringLiteral("1500"));
            EXPECT_EQ(W.Total_Edit->text().toInt(), 1500 + Calculer_Supplement(1500));
            Touche(Qt::Key_Return);
            EXPECT_EQ(W.Etat, TThematique_Form::Etat_Attente_Montant);
        } else if (Focus == W.Envoyer_Button && W.Etat == TThematique_Form::Etat_Confirmation) {
            Etapes << QStringLiteral("PIN");
            EXPECT_EQ(Lignes_Affichees(W), QStringList({"1500DA HAYLA LIBRE  Envoyer ou Annuler?"}));
            EXPECT_NE(Colonne(Id, "Status").toInt(), Status_Succes);
            QTest::mouseClick(W.Envoyer_Button, Qt::LeftButton);
            EXPECT_FALSE(W.isVisible());
        }
    });
    const int Id = M->Dernier_Transfert_ID;
    EXPECT_EQ(Etapes, QStringList({"page 1", "page 2", "montant", "PIN"}));
    Verifier_Fin(Op_Ooredoo, Id, Status_Succes, QStringLiteral("OK NUM 0550123456 HAYLA LIBRE ACTIVE"), QStringLiteral("HAYLA LIBRE"));
    // The phone got the amount and the PIN as they are.
    EXPECT_EQ(Reponses_Apres(Op_Ooredoo, Requete_Ooredoo),
              QStringList({Commande("8"), Commande("3"), Commande("1500"), Commande("9157")}));
    EXPECT_EQ(Colonne(Id, "Montant_Transfert").toInt(), 1500);
    EXPECT_EQ(Colonne(Id, "Supplement").toInt(), Calculer_Supplement(1500));
    // Recorded nowhere in clear.
    const QString Echange_Op = Colonne(Id, "EchangeOp").toString();
    EXPECT_FALSE(Echange_Op.contains(QStringLiteral("9157"))) << Echange_Op.toStdString();
    EXPECT_TRUE(Echange_Op.contains(QStringLiteral("****"))) << Echange_Op.toStdString();
    const QStringList &Journal = M->Ligne(Op_Ooredoo).Journal_Trafic.Lignes();
    EXPECT_TRUE(Journal.filter(QStringLiteral("9157")).isEmpty()) << Journal.filter(QStringLiteral("9157")).join(u'\n').toStdString();
    EXPECT_FALSE(Journal.filter(QStringLiteral("AT+CUSD=1,\"****\",15")).isEmpty());
    QFile Fichier(M->Ligne(Op_Ooredoo).Journal_Trafic.Fichier());
    ASSERT_TRUE(Fichier.open(QIODevice::ReadOnly));
    EXPECT_FALSE(Fichier.readAll().contains("9157"));
    // The amount went straight to the port: the exchange holds the operator's texts, the
    // options and the masked PIN, nothing more.
    EXPECT_EQ(Echange_Op, Echange({"*585*0550123456#", "1:HAYLA 500DA\r\n2:HAYLA 1000DA\r\n8:PLUS", "8", "3:HAYLA LIBRE\r\n9:RETOUR", "3",
                                   "VEUILLEZ INTRODUIRE LE MONTANT", "1500DA HAYLA LIBRE, ENTREZ LE CODE PIN  :", "****",
                                   "OK NUM 0550123456 HAYLA LIBRE ACTIVE"}));
}

// Sellekni: the clerk goes to the second page and back with the keys, then picks a plan of
// the first page with the mouse (a click on the row, a click on Envoyer).
TEST_F(Chaine_Offres, Sellekni_Pages_Au_Clavier_Choix_A_La_Souris)
{
    Banc_Moteur::Scenario(Op_Sellekni, Solde_Sellekni(3000) + Sur(Requete_Sellekni, Page_1_Sellekni)
                                           + Sur(Commande("9"), Page_2_Sellekni) + Sur(Commande("0"), Page_1_Sellekni)
                                           + Sur(Commande("2"), QStringLiteral("Transfert avec succes"), 0) + Solde_Sellekni(2000));
    QStringList Pages;
    Au_Comptoir(Op_Sellekni, QStringLiteral("0661234567"), 1, true, [&](TThematique_Form &W, QWidget *Focus) {
        if (Focus != W.Offres_Grid || W.Etat != TThematique_Form::Etat_Offres)
            return;
        const int Id = M->Dernier_Transfert_ID;
        Pages << Lignes_Affichees(W).join(u'|');
        EXPECT_FALSE(M->Ligne(Op_Sellekni).Ligne_Occupee);
        EXPECT_EQ(Colonne(Id, "Choix").toString(), QStringLiteral("PixX / Sama (MIX)")); // page links write nothing
        switch (Pages.size()) {
        case 1:
            ASSERT_GT(W.Offres_Grid->model()->rowCount(), 0);
            ASSERT_TRUE(W.Offres_Grid->isVisible());
            Photo(W, QStringLiteral("Thematique_Sellekni_Form"));
            Touche(Qt::Key_Up); // wraps to the link at the bottom
            EXPECT_EQ(W.Offre_Courante(), QStringLiteral("SUIVANT"));
            Touche(Qt::Key_Return);
            break;
        case 2:
            Touche(Qt::Key_Up);
            EXPECT_EQ(W.Offre_Courante(), QStringLiteral("PRECEDENT"));
            Touche(Qt::Key_Return);
            break;
        default: {
            const QPoint Centre = W.Offres_Grid->visualRect(W.Offres_Grid->model()->index(0, 0)).center();
            QTest::mouseClick(W.Offres_Grid->viewport(), Qt::LeftButton, {}, Centre);
            EXPECT_EQ(W.Offre_Courante(), QStringLiteral("MIX 1000"));
            EXPECT_EQ(W.Montant_Edit->text(), QStringLiteral("1000"));
            QTest::mouseClick(W.Envoyer_Button, Qt::LeftButton);
            EXPECT_EQ(Colonne(Id, "Choix").toString(), QStringLiteral("MIX 1000"));
            EXPECT_NE(Colonne(Id, "Status").toInt(), Status_Succes);
            break;
        }
        }
        EXPECT_EQ(W.Etat, TThematique_Form::Etat_Attente_Choix);
    });
    const int Id = M->Dernier_Transfert_ID;
    EXPECT_EQ(Pages, QStringList({"MIX 1000|MIX 500|SUIVANT", "MIX 3000|MIX 2000|PRECEDENT", "MIX 1000|MIX 500|SUIVANT"}));
    Verifier_Fin(Op_Sellekni, Id, Status_Succes, QStringLiteral("TRANSFERT AVEC SUCCES"), QStringLiteral("MIX 1000"));
    EXPECT_EQ(Reponses_Apres(Op_Sellekni, Requete_Sellekni), QStringList({Commande("9"), Commande("0"), Commande("2")}));
    EXPECT_EQ(Colonne(Id, "Montant_Transfert").toInt(), 1000);
    EXPECT_EQ(Cellule(Id, Colonne_Montant), QStringLiteral("1 000 DA"));
    EXPECT_EQ(Compter(QStringLiteral("offre_table")), 1);
}

// Sellekni: the clerk goes to the second page and cancels there with the Annuler button;
// nothing more goes to the phone, the row fails with the cancel message.
TEST_F(Chaine_Offres, Sellekni_Annulee_En_Deuxieme_Page)
{
    Banc_Moteur::Scenario(Op_Sellekni, Solde_Sellekni(3000) + Sur(Requete_Sellekni, Page_1_Sellekni)
                                           + Sur(Commande("9"), Page_2_Sellekni) + Solde_Sellekni(3000));
    int Pages = 0;
    Au_Comptoir(Op_Sellekni, QStringLiteral("0661234567"), 1, true, [&](TThematique_Form &W, QWidget *Focus) {
        if (Focus != W.Offres_Grid || W.Etat != TThematique_Form::Etat_Offres)
            return;
        if (++Pages == 1) {
            Touche(Qt::Key_Up);
            Touche(Qt::Key_Return);
            return;
        }
        QTest::mouseClick(W.Annuler_Button, Qt::LeftButton);
        EXPECT_FALSE(W.isVisible());
    });
    const int Id = M->Dernier_Transfert_ID;
    EXPECT_EQ(Pages, 2);
    Verifier_Fin(Op_Sellekni, Id, Status_Echec, Annulee, QStringLiteral("PixX / Sama (MIX)"));
    EXPECT_EQ(Reponses_Apres(Op_Sellekni, Requete_Sellekni), QStringList({Commande("9")}));
    EXPECT_EQ(Compter(QStringLiteral("offre_table")), 0);
}

// Activations from the wizard to the simulated phones through real serial ports and the
// real engine: the Djezzy and Mobilis messages and their acceptance (the contract window
// filled and shown), the Ooredoo dialogue through its menus on the held line, a Mobilis
// message left unanswered, and an activation tried on a busy line.
#include "moteur/Banc_Moteur.h"
#include "common/Affichage_Texte.h"
#include "common/Fontions_Procedures_Unit.h"

#include "operations/Activation_Unit.h"
#include "ui/Branchement_Activation.h"
#include "ui/Impression_Contrat_Unit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

namespace {

// The engine without the seconds of pause between the writes of an activation message.
class Moteur_Rapide : public TExecution_Form {
public:
    Moteur_Rapide()
    {
        Pause_Activation_Djezzy_Timer->setInterval(0);
        Pause_Activation_Mobilis_Timer->setInterval(0);
    }
};

constexpr int Com_Activation_Mobilis = 8;

} // namespace

class Activation_Lignes : public Banc_Moteur {
protected:
    std::unique_ptr<TMain_Form> Fenetre;
    std::unique_ptr<Moteur_Rapide> M;
    std::unique_ptr<TImpression_Contrat_Form> Contrat;
    std::unique_ptr<TActivation_Form> A;
    std::unique_ptr<Simulateur_Modem> Modem_Activation;

    void SetUp() override
    {
        Banc_Moteur::SetUp();
        Executer_SQL(QStringLiteral("DELETE FROM informations_personnelles_table"));
        Executer_SQL(QStringLiteral("INSERT INTO informations_personnelles_table (Raison_Sociale, Ville, Wilaya_ID, Postal_Code) "
                                    "VALUES ('TELVANE', 'Blida', 9, '09000')"));
        Le_Poste_Est_Serveur = true;
        Fenetre = std::make_unique<TMain_Form>();
        M = std::make_unique<Moteur_Rapide>();
        M->Definir_Affichage(Fenetre.get());
        for (int O : Operateurs_Lignes)
            M->Port_Ligne(O)->Set_ComNumber(O);
        M->Com_Mobilis = Operateur_Mobilis;
        M->Com_Mobilis_Activation = Com_Activation_Mobilis;
        M->Djezzy_Activation->Set_ComNumber(Operateur_Djezzy);
        Charger_Liste();
        M->Definir_Liste_Transferts(&Liste);
        Modem_Activation = std::make_unique<Simulateur_Modem>();
        ASSERT_TRUE(Modem_Activation->Brancher(Com_Activation_Mobilis));
        Contrat = std::make_unique<TImpression_Contrat_Form>();
        A = std::make_unique<TActivation_Form>();
        Brancher_Activation(A.get(), M.get(), Contrat.get());
        A->Ouvrir();
        ASSERT_TRUE(QTest::qWaitForWindowActive(A.get()));
    }

    void TearDown() override
    {
        A.reset();
        Contrat.reset();
        M.reset();
        Fenetre.reset();
        Banc_Moteur::TearDown();
    }

    bool Attendre(const std::function<bool()> &C, int Ms = Attente_Max_Ms) { return QTest::qWaitFor(C, Ms); }
    void Taper(QLineEdit *E, const QString &T)
    {
        E->setFocus();
        QTest::keyClicks(E, T);
    }
    // The Djezzy page opened by its key and filled.
    void Remplir_Djezzy(const QString &Nom = QStringLiteral("AB"), const QString &N_Piece = QStringLiteral("1"))
    {
        QTest::keyClick(A.get(), Qt::Key_D);
        Taper(A->N_Serie_Djezzy_Edit, "8921");
        A->Nom_Djezzy_Edit->setText(Nom);
        A->Prenom_Djezzy_Edit->setText("EF");
        A->N_Piece_Djezzy_Edit->setText(N_Piece);
    }
};

TEST_F(Activation_Lignes, Djezzy_Message_Puis_Contrat_Modal)
{
    Remplir_Djezzy(QStringLiteral("AB CD"), QStringLiteral("1234"));
    // The contract comes modally once the operator accepted: the clerk closes it.
    bool Modal = false;
    QString Nom_Affiche;
    QTimer Commis;
    QObject::connect(&Commis, &QTimer::timeout, [&] {
        if (Contrat->isVisible()) {
            Modal = Contrat->isModal();
            Nom_Affiche = Contrat->Nom_Client_Edit->text();
            Contrat->reject();
        }
    });
    Commis.start(20);
    A->Envoyer_Djezzy_Button->click();
    EXPECT_FALSE(A->isVisible());
    ASSERT_TRUE(Attendre([&] { return !Modems[Operateur_Djezzy]->Sms_Envoyes().isEmpty(); }));
    EXPECT_EQ(Modems[Operateur_Djezzy]->Sms_Envoyes()[0].Destinataire, "888");
    EXPECT_EQ(Modems[Operateur_Djezzy]->Sms_Envoyes()[0].Texte, "8921*ABCD*EF*CN1234");
    ASSERT_TRUE(Attendre([&] { return !Nom_Affiche.isEmpty(); }));
    EXPECT_TRUE(Modal);
    EXPECT_EQ(Nom_Affiche, "AB CD");
    EXPECT_EQ(Contrat->Operateur_ID, Contrat_Djezzy);
    EXPECT_EQ(Contrat->N_Serie_Edit->text(), "8921");
    EXPECT_EQ(Contrat->Wilaya_Client_Edit->text(), "Blida") << "the shop's wilaya stays";
    EXPECT_FALSE(M->Ligne_Tenue(Operateur_Djezzy)) << "the line is back once the operator answered";
}

// The message goes out on the Djezzy line's own device: the line is held from the first
// write, so the engine's request waits; without an answer the wait's end gives it back and
// the request goes out. A line at work is not taken: no message goes.
TEST_F(Activation_Lignes, Djezzy_Message_Tient_La_Ligne)
{
    Banc_Moteur::Scenario(Operateur_Djezzy, QStringLiteral("motif .*\\x1A\npause 1\n"));
    Remplir_Djezzy();
    {
        // Refused: the wizard stays on its page with what was typed, nothing handed over.
        M->Ligne(Operateur_Djezzy).Ligne_Occupee = true;
        M->Ligne(Operateur_Djezzy).Etat_Ligne = Etat_Operation_Envoyee;
        Repondeur_Scripte R;
        A->Envoyer_Djezzy_Button->click();
        EXPECT_EQ(R.Textes(), QStringList{"La ligne \"Djezzy\" est occupée par une opération, réessayez dans un instant!"});
        EXPECT_TRUE(A->isVisible());
        EXPECT_EQ(A->PageControl1->currentWidget(), A->Djezzy_Page);
        EXPECT_EQ(A->N_Serie_Djezzy_Edit->text(), "8921");
        EXPECT_EQ(A->Nom_Djezzy_Edit->text(), "AB");
        EXPECT_EQ(A->N_Piece_Djezzy_Edit->text(), "1");
        EXPECT_FALSE(A->Demande_Envoyee);
        EXPECT_TRUE(Contrat->N_Serie_Edit->text().isEmpty()) << "the contract is filled once the message is taken";
        QTest::qWait(50);
        EXPECT_TRUE(Modems[Operateur_Djezzy]->Commandes_Recues().isEmpty());
        M->Ligne(Operateur_Djezzy).Ligne_Occupee = false;
        M->Ligne(Operateur_Djezzy).Etat_Ligne = Etat_Repos;
    }
    // Pressed again once the line is free: the same entries go.
    A->Envoyer_Djezzy_Button->click();
    EXPECT_FALSE(A->isVisible());
    EXPECT_EQ(Contrat->N_Serie_Edit->text(), "8921");
    EXPECT_TRUE(M->Ligne_Tenue(Operateur_Djezzy));
    EXPECT_TRUE(M->Attente_Activation_Djezzy_Timer->isActive());
    ASSERT_TRUE(Attendre([&] { return Modems[Operateur_Djezzy]->Commandes_Recues().contains("8921*AB*EF*CN1\x1A"); }));
    M->Inserer_Requette_PING(Operateur_Djezzy);
    M->Envoyer_La_Requette(Operateur_Djezzy);
    QTest::qWait(100);
    EXPECT_FALSE(Modems[Operateur_Djezzy]->Commandes_Recues().contains("AT+CSQ")) << "the engine waits for the message";
    M->Attente_Activation_Djezzy_TimerTimer();
    EXPECT_FALSE(M->Ligne_Tenue(Operateur_Djezzy));
    EXPECT_FALSE(M->Attente_Activation_Djezzy_Timer->isActive());
    EXPECT_TRUE(Attendre([&] { return Modems[Operateur_Djezzy]->Commandes_Recues().contains("AT+CSQ"); }));
}

// The activation port cannot be opened: the clerk is told; nothing waits for an answer.
TEST_F(Activation_Lignes, Djezzy_Port_D_Activation_Absent)
{
    M->Djezzy_Activation->Set_ComNumber(42);
    Remplir_Djezzy();
    Repondeur_Scripte R;
    A->Envoyer_Djezzy_Button->click();
    ASSERT_EQ(R.Textes().size(), 1);
    EXPECT_TRUE(R.Textes()[0].contains("COM42")) << R.Textes()[0].toStdString();
    EXPECT_TRUE(Modems[Operateur_Djezzy]->Sms_Envoyes().isEmpty());
    EXPECT_TRUE(A->isVisible()) << "the entries stay for another try";
    EXPECT_FALSE(M->Activation_Djezzy_En_Cours());
}

// Without the engine nothing can take the message: the wizard says so and keeps the entries.
TEST_F(Activation_Lignes, Sans_Moteur_L_Assistant_Reste_Ouvert)
{
    M.reset();
    QTest::keyClick(A.get(), Qt::Key_M);
    Taper(A->Numero_Mobilis_Edit, "0661234567");
    {
        Repondeur_Scripte R;
        A->Envoyer_Mobilis_Button->click();
        EXPECT_EQ(R.Textes(), QStringList{Message_Activation_Sans_Moteur()});
    }
    EXPECT_TRUE(A->isVisible());
    EXPECT_EQ(Nettoyer_Numero(A->Numero_Mobilis_Edit->text()), "0661234567");
    EXPECT_FALSE(A->Demande_Envoyee);
    A->Ouvrir();
    Remplir_Djezzy();
    {
        Repondeur_Scripte R;
        A->Envoyer_Djezzy_Button->click();
        EXPECT_EQ(R.Textes(), QStringList{Message_Activation_Sans_Moteur()});
    }
    EXPECT_TRUE(A->isVisible());
    EXPECT_EQ(A->N_Serie_Djezzy_Edit->text(), "8921");
    EXPECT_TRUE(Contrat->N_Serie_Edit->text().isEmpty());
}

// The pauses between the writes of the message run on timers: the windows keep repainting
// and answering the clerk while the message goes out.
TEST_F(Activation_Lignes, Les_Fenetres_Repondent_Pendant_Les_Pauses)
{
    M->Pause_Activation_Mobilis_Timer->setInterval(300);
    QPushButton Bouton(QStringLiteral("Autre"));
    Bouton.show();
    int Clics = 0, Clics_Pendant_L_Envoi = 0, Peintures_Pendant_L_Envoi = 0;
    QObject::connect(&Bouton, &QPushButton::clicked, [&] {
        ++Clics;
        if (M->Pause_Activation_Mobilis_Timer->isActive())
            ++Clics_Pendant_L_Envoi;
        Bouton.setText(QStringLiteral("Cliqué"));
    });
    struct Compteur_Peintures : QObject {
        std::function<void()> Sur_Peinture;
        bool eventFilter(QObject *, QEvent *E) override
        {
            if (E->type() == QEvent::Paint)
                Sur_Peinture();
            return false;
        }
    } Compteur;
    Compteur.Sur_Peinture = [&] {
        if (M->Pause_Activation_Mobilis_Timer->isActive())
            ++Peintures_Pendant_L_Envoi;
    };
    Bouton.installEventFilter(&Compteur);
    QTest::keyClick(A.get(), Qt::Key_M);
    Taper(A->Numero_Mobilis_Edit, "0661234567");
    // The clerk clicks elsewhere just after pressing "Envoyer >".
    QTimer::singleShot(50, &Bouton, [&] { QTest::mouseClick(&Bouton, Qt::LeftButton); });
    A->Envoyer_Mobilis_Button->click();
    EXPECT_FALSE(A->isVisible());
    ASSERT_TRUE(Attendre([&] { return Contrat->isVisible(); }));
    Bouton.removeEventFilter(&Compteur);
    EXPECT_EQ(Clics, 1);
    EXPECT_EQ(Clics_Pendant_L_Envoi, 1) << "the click is answered while the message goes out";
    EXPECT_GT(Peintures_Pendant_L_Envoi, 0) << "a window repaints meanwhile";
    ASSERT_EQ(Modem_Activation->Sms_Envoyes().size(), 1);
    EXPECT_EQ(Modem_Activation->Sms_Envoyes()[0].Texte, "0661234567");
}

TEST_F(Activation_Lignes, Mobilis_Message_Sur_Le_Port_D_Activation)
{
    QTest::keyClick(A.get(), Qt::Key_M);
    Taper(A->N_Serie_Mobilis_Edit, "8921");
    A->Nom_Mobilis_Edit->setText("AB");
    A->Prenom_Mobilis_Edit->setText("EF");
    A->Date_Naissance_Mobilis_Edit->setFocus();
    A->Date_Naissance_Mobilis_Edit->setCursorPosition(0);
    QTest::keyClicks(A->Date_Naissance_Mobilis_Edit, "15011990");
    A->Adresse_Mobilis_Edit->setText("GH");
    A->Wilaya_Mobilis_ComboBox->setCurrentIndex(16);
    A->N_Piece_Mobilis_Edit->setText("1234");
    A->Envoyer_Mobilis_Button->click();
    ASSERT_TRUE(Attendre([&] { return Contrat->isVisible(); }));
    ASSERT_EQ(Modem_Activation->Sms_Envoyes().size(), 1);
    EXPECT_EQ(Modem_Activation->Sms_Envoyes()[0].Destinataire, "444");
    EXPECT_EQ(Modem_Activation->Sms_Envoyes()[0].Texte, "8921#AB#EF#19900115#PI#1234#GH#16");
    EXPECT_FALSE(Contrat->isModal());
    EXPECT_EQ(Contrat->Operateur_ID, Contrat_Mobilis);
    EXPECT_EQ(Contrat->Date_Naissance_Client_Edit->text(), "15/01/1990");
    EXPECT_EQ(Contrat->Wilaya_Client_Edit->text(), "Alger");
    EXPECT_EQ(Fenetre->Label_Mobilis_Attente->text(), "Message activation envoyé");
    EXPECT_EQ(M->Port_Ligne(Operateur_Mobilis)->ComNumber(), Operateur_Mobilis) << "the line's own COM number back";
    EXPECT_EQ(M->Ligne(Operateur_Mobilis).Etat_Ligne, Etat_Repos);
    EXPECT_EQ(Compter(QStringLiteral("transfert_table")), 0) << "an activation records no transaction";
    // No USSD request with the line's PIN is built for an activation.
    EXPECT_TRUE(M->Ligne(Operateur_Mobilis).Journal_Trafic.Lignes().filter(Pin_Mobilis).isEmpty());
    EXPECT_TRUE(M->Ligne(Operateur_Mobilis).Journal_Trafic.Lignes().filter("CUSD").isEmpty());
}

// No "+CMGS:" within the reply wait: the line takes its COM number back, the panel says
// it failed, and the line's next request goes out on its own modem.
TEST_F(Activation_Lignes, Mobilis_Sans_Reponse_La_Ligne_Repart)
{
    Scenario_Modem S;
    QString Erreur;
    ASSERT_TRUE(Lire_Scenario(QStringLiteral("motif .*\\x1A\npause 1\n"), S, &Erreur)) << Erreur.toStdString();
    Modem_Activation->Definir_Scenario(S);
    QTest::keyClick(A.get(), Qt::Key_M);
    Taper(A->Numero_Mobilis_Edit, "0661234567");
    A->Envoyer_Mobilis_Button->click();
    ASSERT_TRUE(Attendre([&] { return Modem_Activation->Commandes_Recues().contains("0661234567\x1A"); }));
    EXPECT_EQ(Modem_Activation->Commandes_Recues().mid(0, 2), (QStringList{"AT+CMGF=1", "AT+CMGS=\"600\""}));
    EXPECT_TRUE(M->Attente_Mobilis_Timer->isActive());
    EXPECT_EQ(M->Ligne(Operateur_Mobilis).Etat_Ligne, Etat_Operation_Envoyee);
    M->Attente_Mobilis_TimerTimer(); // the reply wait is over
    EXPECT_EQ(M->Ligne(Operateur_Mobilis).Etat_Ligne, Etat_Repos);
    EXPECT_FALSE(M->Ligne(Operateur_Mobilis).Ligne_Occupee);
    EXPECT_EQ(M->Port_Ligne(Operateur_Mobilis)->ComNumber(), Operateur_Mobilis);
    EXPECT_EQ(Fenetre->Label_Mobilis_Attente->text(), "Échec de l'envoi du message d'activation");
    EXPECT_FALSE(Contrat->isVisible());
    EXPECT_EQ(Contrat->Numeros_Edit->text(), "06 61 23 45 67") << "filled when handed over";
    Modems[Operateur_Mobilis]->Effacer_Commandes();
    M->Inserer_Requette_PING(Operateur_Mobilis);
    M->Envoyer_La_Requette(Operateur_Mobilis);
    EXPECT_TRUE(Attendre([&] { return Modems[Operateur_Mobilis]->Commandes_Recues().contains("AT+CSQ"); }));
}

TEST_F(Activation_Lignes, Mobilis_Erreur_Du_Modem)
{
    Scenario_Modem S;
    ASSERT_TRUE(Lire_Scenario(QStringLiteral("motif .*\\x1A\nrepondre +CMS ERROR: 500\n"), S));
    Modem_Activation->Definir_Scenario(S);
    QTest::keyClick(A.get(), Qt::Key_M);
    Taper(A->Numero_Mobilis_Edit, "0661234567");
    A->Envoyer_Mobilis_Button->click();
    ASSERT_TRUE(Attendre([&] { return M->Ligne(Operateur_Mobilis).Etat_Ligne == Etat_Repos && !M->Ligne(Operateur_Mobilis).Ligne_Occupee; }));
    EXPECT_EQ(M->Port_Ligne(Operateur_Mobilis)->ComNumber(), Operateur_Mobilis);
    EXPECT_EQ(Fenetre->Label_Mobilis_Attente->text(), "Échec de l'envoi du message d'activation");
    EXPECT_FALSE(M->Attente_Mobilis_Timer->isActive());
}

// The dialogue through three menus on the held Ooredoo line, with the modem's echo; the
// engine's own request waits meanwhile and goes out once the wizard closes.
TEST_F(Activation_Lignes, Ooredoo_Trois_Menus)
{
    Banc_Moteur::Scenario(Operateur_Ooredoo, QStringLiteral(
        "sur AT+CUSD=1,\"*111*8921303#\",15\nrepondre OK\ncusd 1 15 Entrez nom du client\n"
        "sur AT+CUSD=1,\"BENALI\",15\nrepondre OK\npause 50\ncusd 1 15 Entrez pr\\xe9nom\n"
        "sur AT+CUSD=1,\"AMINA\",15\nrepondre OK\ncusd 0 15 Deblocage effectue avec succes\n"));
    QTest::keyClick(A.get(), Qt::Key_O);
    Taper(A->N_Serie_Ooredoo_Edit, "8921303");
    A->Nom_Ooredoo_Edit->setText("BEN ALI");
    A->Prenom_Ooredoo_Edit->setText("AMINA");
    A->N_Piece_Ooredoo_Edit->setText("P77");
    A->Envoyer_Ooredoo_Button->click();
    ASSERT_TRUE(M->Ligne_Tenue(Operateur_Ooredoo));
    // An engine request meanwhile waits for the line.
    M->Inserer_Requette_PING(Operateur_Ooredoo);
    M->Envoyer_La_Requette(Operateur_Ooredoo);
    ASSERT_TRUE(Attendre([&] { return Contrat->isVisible(); }));
    EXPECT_EQ(Modems[Operateur_Ooredoo]->Commandes_Recues(),
              (QStringList{"AT+CUSD=1,\"*111*8921303#\",15", "AT+CUSD=1,\"BENALI\",15", "AT+CUSD=1,\"AMINA\",15"}));
    EXPECT_EQ(Contrat->Operateur_ID, Contrat_Ooredoo);
    EXPECT_EQ(Contrat->Nom_Client_Edit->text(), "BEN ALI");
    EXPECT_TRUE(A->USSD_Ooredoo_Memo->toPlainText().startsWith("DEBLOCAGE EFFECTUE AVEC SUCCES"));
    EXPECT_TRUE(M->Ligne(Operateur_Ooredoo).Journal_Trafic.Lignes().join("").contains("ENTREZ NOM") ||
                M->Ligne(Operateur_Ooredoo).Journal_Trafic.Lignes().join("").contains("Entrez nom"));
    Modems[Operateur_Ooredoo]->Effacer_Commandes();
    A->Button7->click();
    EXPECT_FALSE(M->Ligne_Tenue(Operateur_Ooredoo));
    EXPECT_TRUE(Attendre([&] { return Modems[Operateur_Ooredoo]->Commandes_Recues().contains("AT+CSQ"); }));
}

// A line at work is not lent: the clerk is told, nothing is written, the page stays.
TEST_F(Activation_Lignes, Ooredoo_Ligne_Occupee)
{
    M->Ligne(Operateur_Ooredoo).Ligne_Occupee = true;
    M->Ligne(Operateur_Ooredoo).Etat_Ligne = Etat_Operation_Envoyee;
    QTest::keyClick(A.get(), Qt::Key_O);
    Taper(A->Numero_Ooredoo_Edit, "0551234567");
    A->Nom_Ooredoo_Edit->setText("A");
    A->Prenom_Ooredoo_Edit->setText("B");
    A->N_Piece_Ooredoo_Edit->setText("C");
    Repondeur_Scripte R;
    A->Envoyer_Ooredoo_Button->click();
    EXPECT_EQ(R.Textes(), QStringList{"La ligne \"Ooredoo\" est occupée par une opération, réessayez dans un instant!"});
    EXPECT_FALSE(M->Ligne_Tenue(Operateur_Ooredoo));
    EXPECT_EQ(A->PageControl1->currentWidget(), A->Ooredoo_Page_1);
    QTest::qWait(50);
    EXPECT_TRUE(Modems[Operateur_Ooredoo]->Commandes_Recues().isEmpty());
}

// The hold itself: a held line's timers stop and run again when it comes back; what its
// port reads goes to the window meanwhile, and to the engine again afterwards; a second
// window is refused while one holds it.
TEST_F(Activation_Lignes, Tenue_De_Ligne)
{
    constexpr int Op = Operateur_Ooredoo;
    TLigne &L = M->Ligne(Op);
    L.PING_Timer->start();
    QByteArray Lu;
    ASSERT_EQ(M->Tenir_Ligne(Op, [&](const QByteArray &O) { Lu += O; }), "");
    EXPECT_FALSE(L.PING_Timer->isActive());
    EXPECT_EQ(M->Tenir_Ligne(Op, [](const QByteArray &) {}), "La ligne \"Ooredoo\" est déjà utilisée par une autre fenêtre!");
    EXPECT_FALSE(M->Envoyer_Commande_AT("AT+CSQ", Op)) << "the engine writes nothing on a held line";
    ASSERT_TRUE(M->Ecrire_Ligne_Tenue(Op, "AT+CBC\r\n"));
    ASSERT_TRUE(Attendre([&] { return Lu.contains("+CBC:"); }));
    EXPECT_FALSE(M->Ecrire_Ligne_Tenue(Operateur_Djezzy, "AT\r\n")) << "a line not held is not written";
    M->Rendre_Ligne(Op);
    EXPECT_TRUE(L.PING_Timer->isActive());
    EXPECT_FALSE(M->Ligne_Tenue(Op));
    const int Avant = L.Journal_Trafic.Count();
    Modems[Op]->Envoyer_Ligne("+CSQ: 14,99");
    ASSERT_TRUE(Attendre([&] { return L.Journal_Trafic.Count() > Avant; }));
    EXPECT_FALSE(Lu.contains("+CSQ: 14")) << "the window hears nothing once the line is back";
    M->Rendre_Ligne(Op); // given back twice: nothing more happens
    EXPECT_FALSE(M->Ligne_Tenue(Op));
}

// The card recharge window: the masked code field, its checks and messages, the hand-over
// to the engine (once), and the opening from the main window down to the queued recharge.
#include "Environnement_Test.h"
#include "SQL_Test.h"

#include "common/Parametres_Unit.h"
#include "data/Connexions_Unit.h"
#include "data/Jeu_Donnees.h"
#include "engine/Execution_Unit.h"
#include "operations/Recharge_Unit.h"
#include "tools/modemsim/Simulateur_Modem.h"
#include "ui/Main_Unit.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

namespace {
struct Appel {
    int Operateur_ID, Mode_ID, User_ID;
    QString Nom, Numero;
    int Montant, Supplement, Reponse;
    QString Choix;
    bool operator==(const Appel &) const = default;
};
std::ostream &operator<<(std::ostream &Flux, const Appel &A)
{
    return Flux << "(" << A.Operateur_ID << ", " << A.Mode_ID << ", " << A.User_ID << ", \"" << A.Nom.toStdString()
                << "\", \"" << A.Numero.toStdString() << "\", " << A.Montant << ", " << A.Supplement << ", " << A.Reponse
                << ", \"" << A.Choix.toStdString() << "\")";
}

const QString Code_Court = QStringLiteral("Veuillez introduire le code de 15 caractères");
const QString Debranche = QStringLiteral("L'équipement de \"Sellekni\" n'est pas branché!");
Appel Recharge(const char *Code) { return Appel{9, 111, 3, "", Code, 0, 0, 0, "Recharge SELLEKNI"}; }

void Taper(const QString &Texte)
{
    for (const QChar C : Texte)
        QTest::keyClick(QApplication::focusWidget(), C.toLatin1());
}
} // namespace

class Fenetre_Recharge : public ::testing::Test {
protected:
    QList<Appel> Appels;
    int Port = 9;

    void SetUp() override
    {
        Le_Poste_Est_Serveur = true;
        User_ID_Connecte = 3;
    }

    std::unique_ptr<TRecharge_Form> Ouvrir(const QString &Texte_Code = QString())
    {
        auto F = std::make_unique<TRecharge_Form>();
        F->Ajouter_Operation = [this](int O, int M, int U, const QString &N, const QString &Num, int Mt, int S, int R,
                                      const QString &C) { Appels << Appel{O, M, U, N, Num, Mt, S, R, C}; };
        F->Port_Sellekni = [this] { return Port; };
        F->Garder_Code = !Texte_Code.isEmpty();
        F->Texte_Code = Texte_Code;
        F->show();
        F->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(F.get()));
        return F;
    }
};

// Each case: what the clerk types (or what "Editer" fills in), the post and its port, the
// messages and the recharge handed to the engine (none when refused).
TEST_F(Fenetre_Recharge, Verifications_Et_Remise)
{
    struct Cas {
        const char *Nom;
        QString Touches;
        QString Texte_Code; // "Editer": the stored code in groups
        bool Serveur = true;
        int Port = 9;
        QStringList Messages;
        std::optional<Appel> Attendu;
    };
    const Cas Table[] = {
        {"quinze chiffres tapes", "123456789012345", "", true, 9, {}, Recharge("123456789012345")},
        {"editer: le code de la ligne", "", "1234 5678 9012 345", true, 9, {}, Recharge("123456789012345")},
        {"poste client sans port", "123456789012345", "", false, 0, {}, Recharge("123456789012345")},
        {"serveur sans port", "123456789012345", "", true, 0, {Debranche}, std::nullopt},
        {"code court", "1234567", "", true, 9, {Code_Court}, std::nullopt},
        {"rien tape", "", "", true, 9, {Code_Court}, std::nullopt},
        // The mask takes no letter: what is left is a short code.
        {"lettres", "12ab34", "", true, 9, {Code_Court}, std::nullopt},
        // A stored code that is not one (letters) is not sent either.
        {"editer: code avec lettres", "", "1234 5678 9012 34A", true, 9, {Code_Court}, std::nullopt},
        // Digits beyond the fifteenth have no place.
        {"seize chiffres", "1234567890123456", "", true, 9, {}, Recharge("123456789012345")},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        Appels.clear();
        Le_Poste_Est_Serveur = C.Serveur;
        Port = C.Port;
        auto F = Ouvrir(C.Texte_Code);
        Taper(C.Touches);
        Repondeur_Scripte Rep;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(Rep.Textes(), C.Messages);
        if (C.Attendu) {
            ASSERT_EQ(Appels.size(), 1);
            EXPECT_EQ(Appels.first(), *C.Attendu);
            EXPECT_FALSE(F->isVisible());
        } else {
            EXPECT_TRUE(Appels.isEmpty());
            // Refused: the window stays open with what was typed.
            EXPECT_TRUE(F->isVisible());
            EXPECT_FALSE(F->Operation_Faite);
        }
    }
}

TEST_F(Fenetre_Recharge, Double_Appui_Une_Seule_Recharge)
{
    auto F = Ouvrir();
    Taper("123456789012345");
    F->Suivant_ButtonClick();
    F->Suivant_ButtonClick();
    EXPECT_EQ(Appels, QList<Appel>{Recharge("123456789012345")});
    EXPECT_FALSE(F->isVisible());
}

// The field as the clerk sees it: a blank in each unfilled place while it has the focus,
// "_" once it loses it, the typed digits back when it gets it again; a new recharge opens
// empty even after an "Editer".
TEST_F(Fenetre_Recharge, Champ_Du_Code)
{
    auto F = Ouvrir(QStringLiteral("1234 5678 9012 345"));
    EXPECT_EQ(F->Texte_Code_Edit(), "1234 5678 9012 345");
    F->reject();

    F->Garder_Code = false;
    F->show();
    F->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(F.get()));
    EXPECT_EQ(F->Texte_Code_Edit(), QString(18, u' '));
    Taper("123456");
    EXPECT_EQ(F->Texte_Code_Edit(), QStringLiteral("1234 56").leftJustified(18));
    F->Annuler_Button1->setFocus();
    EXPECT_EQ(F->Code_Edit->text(), "1234 56__ ____ ___");
    EXPECT_EQ(F->Texte_Code, "1234 56__ ____ ___");
    F->Code_Edit->setFocus();
    EXPECT_EQ(F->Texte_Code_Edit(), QStringLiteral("1234 56").leftJustified(18));
    Taper("789");
    EXPECT_EQ(F->Texte_Code_Edit(), QStringLiteral("1234 5678 9").leftJustified(18));
}

namespace {
// The engine with its senders only counted: the row and the queue are the real ones.
class Moteur_Compte : public TExecution_Form {
public:
    int Envois = 0;
    void Envoyer_la_requette_Ooredoo() override { ++Envois; }
    void Envoyer_la_requette_Mobilis() override { ++Envois; }
    void Envoyer_la_requette_Djezzy() override { ++Envois; }
    void Envoyer_la_requette_Sellekni() override { ++Envois; }
};
} // namespace

class Recharge_Depuis_Principale : public Base_Test_BDD {};

// From the main window's opener to the recharge queued on the Sellekni line and its row;
// the window is kept as a picture just before Envoyer.
TEST_F(Recharge_Depuis_Principale, Jusqu_A_La_File)
{
    Executer("DELETE FROM transfert_table");
    Dossier_Programme_Temporaire Dossier;
    Le_Poste_Est_Serveur = true;
    User_ID_Connecte = 3;
    Simulateur_Modem Modem;
    ASSERT_TRUE(Modem.Brancher(9)) << Modem.Message_Erreur().toStdString();
    Moteur_Compte Moteur;
    Moteur.Port_Ligne(Operateur_Sellekni)->Set_ComNumber(9);
    TJeu_Donnees Liste;
    Liste.Charger_Requete(Connection(), TMain_Form::TransfertSQL);
    Moteur.Definir_Liste_Transferts(&Liste);
    Execution_Form = &Moteur;
    QWidget Principale;
    Principale.resize(1366, 768);
    Principale.show();

    bool Vu = false;
    QTimer::singleShot(0, [&] {
        QWidget *F = QApplication::activeModalWidget();
        if (!F)
            return;
        ASSERT_TRUE(QTest::qWaitForWindowActive(F));
        Taper("111122223333444");
        const QString Chemin = QDir(QCoreApplication::applicationDirPath()).filePath("Recharge_Form.png");
        QPixmap Ecran(1366, 768);
        Ecran.fill(Qt::darkGray);
        QPainter P(&Ecran);
        P.drawPixmap(F->geometry().topLeft(), F->grab());
        P.end();
        EXPECT_TRUE(Ecran.save(Chemin));
        Vu = true;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    Lancer_Fenetre_Recharge(&Principale);
    EXPECT_TRUE(Vu);
    // "Editer" on that row: the same code, in groups, whichever form the row hands over.
    for (const QString &Code : {QStringLiteral("111122223333444"), QStringLiteral("1111 2222 3333 444")}) {
        QString Vu_Code;
        QTimer::singleShot(0, [&] {
            Vu_Code = Recharge_Form->Texte_Code_Edit();
            Recharge_Form->reject();
        });
        Lancer_Fenetre_Recharge(&Principale, Code);
        EXPECT_EQ(Vu_Code, "1111 2222 3333 444");
    }

    const int Id = Moteur.Dernier_Transfert_ID;
    ASSERT_NE(Id, 0);
    QSqlQuery Q(Base());
    ASSERT_TRUE(Q.exec(QStringLiteral("SELECT Operateur_ID, Mode_ID, User_ID, Correspondant_Num, Montant_Transfert, Choix, "
                                      "Status FROM transfert_table WHERE Transfert_ID=%1")
                           .arg(Id)));
    ASSERT_TRUE(Q.next());
    EXPECT_EQ(Q.value(0).toInt(), 9);
    EXPECT_EQ(Q.value(1).toInt(), 111);
    EXPECT_EQ(Q.value(2).toInt(), 3);
    EXPECT_EQ(Q.value(3).toString(), "111122223333444");
    EXPECT_EQ(Q.value(4).toInt(), 0);
    EXPECT_EQ(Q.value(5).toString(), "Recharge SELLEKNI");
    EXPECT_EQ(Q.value(6).toInt(), 3); // failed until the operator says otherwise
    const int Entree = Moteur.Sellekni_List.Chercher(
        [Id](const Requette_Liste_Attente &E) { return E.Transfert_ID == Id && E.Mode_ID == Mode_Recharge_Sellekni; });
    ASSERT_GE(Entree, 0);
    EXPECT_EQ(Moteur.Sellekni_List[Entree].Numero, "111122223333444");
    EXPECT_EQ(Moteur.Envois, 1);
    Execution_Form = nullptr;
    delete Recharge_Form;
    Recharge_Form = nullptr;
}

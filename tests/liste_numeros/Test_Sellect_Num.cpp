// The number list window: its local tables, the number-list service over HTTPS, the
// choice handed back.
#include "Environnement_Test.h"
#include "Serveur_HTTPS_Test.h"
#include "common/Client_HTTPS.h"
#include "common/Reglages_Reseau.h"
#include "data/Procedures_SQL.h"
#include "operations/Sellect_Num_Unit.h"

#include <QChildEvent>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(Liste_Numeros, Masquer_Numero)
{
    const QList<std::pair<QString, QString>> Table{
        {"0612345678", "06____5678"},
        {"06123456789", "06____5678"}, // places 7 to 10 only
        {"0612345", "06____5"},
        {"061", "06_"},
        {"06", "06"},
        {"", ""},
    };
    for (const auto &[Numero, Masque] : Table)
        EXPECT_EQ(Masquer_Numero(Numero), Masque) << Numero.toStdString();
}

TEST(Liste_Numeros, Reponse_Du_Service)
{
    struct Cas {
        const char *Nom;
        QString Reponse;
        QStringList Attendu; // "<Ordre> <Nom> <Numero>"
    };
    const QList<Cas> Table{
        {"entrees_1_2_et_4", "&&Nom1&&Ali&&Nom1&&&&Numero1&&0661000001&&Numero1&&"
                             "&&Nom2&&Sara&&Nom2&&&&Numero2&&0770000002&&Numero2&&"
                             "&&Nom4&&Omar&&Nom4&&&&Numero4&&0550000004&&Numero4&&",
         {"1 Ali 0661000001", "2 Sara 0770000002"}},
        {"numero_vide", "&&Nom1&&Ali&&Nom1&&&&Numero1&&0661000001&&Numero1&&&&Nom2&&Sara&&Nom2&&&&Numero2&&&&Numero2&&",
         {"1 Ali 0661000001"}},
        {"ordre_des_balises_et_texte_autour",
         "<html>&&Numero2&&0770000002&&Numero2&& x &&Nom1&&Ali&&Nom1&&&&Nom2&&Sara&&Nom2&&&&Numero1&&0661000001&&Numero1&&</html>",
         {"1 Ali 0661000001", "2 Sara 0770000002"}},
        // "&&Nom1&&" must not be read inside "&&Nom10&&".
        {"entree_10_sans_1", "&&Nom10&&X&&Nom10&&&&Numero10&&0661000010&&Numero10&&", {}},
        {"page_d_erreur", "<html>404</html>", {}},
    };
    for (const Cas &C : Table) {
        QStringList Lu;
        for (const Entree_Liste_Numeros &E : Lire_Liste_Numeros_Internet(C.Reponse))
            Lu << QStringLiteral("%1 %2 %3").arg(E.Ordre).arg(E.Nom, E.Numero);
        EXPECT_EQ(Lu, C.Attendu) << C.Nom;
    }
}

namespace {
// How each request of a client ended, as the client saw it: a try that its own wait ended
// counts even when, on a loaded machine, it never reached the server.
class Fins_Des_Requetes : public QObject {
public:
    explicit Fins_Des_Requetes(Client_HTTPS *Client) { Client->installEventFilter(this); }
    QList<QNetworkReply::NetworkError> Erreurs;

protected:
    bool eventFilter(QObject *Objet, QEvent *E) override
    {
        if (E->type() == QEvent::ChildAdded)
            if (auto *Reponse = qobject_cast<QNetworkReply *>(static_cast<QChildEvent *>(E)->child()))
                connect(Reponse, &QNetworkReply::finished, this, [this, Reponse] { Erreurs << Reponse->error(); });
        return QObject::eventFilter(Objet, E);
    }
};

class Sellect_Num : public Base_Test_BDD {
protected:
    void SetUp() override
    {
        Base_Test_BDD::SetUp();
        ASSERT_TRUE(Serveur.Pret());
        Serveur.Approuver();
        Adresse(Serveur.Base());
        Serveur.Definir("/a/Get_Numeros.php", {200, "&&Nom1&&Ali&&Nom1&&&&Numero1&&0661234567&&Numero1&&"
                                                    "&&Nom2&&Sara&&Nom2&&&&Numero2&&0770000002&&Numero2&&"});
        Executer_SQL("INSERT INTO ID_Table (ID) VALUES (12), (15)");
        Executer_SQL("INSERT INTO numero_table (ID, Ordre, Nom, Numero) VALUES (12, 2, 'Deux', '0550000002'), "
                     "(12, 1, 'Un', '0550000001'), (13, 1, 'Autre', '0550000013')");
    }
    void Adresse(const QString &Base, int Delai_Ms = 5000)
    {
        Reglages_Reseau R;
        R.Adresse_Liste_Numeros = Base;
        R.Delai_Ms = Delai_Ms;
        Ecrire_Reglages_Reseau(R);
    }
    // Shows the window for the identifier and waits for its list.
    QStringList Ouvrir(const QString &ID)
    {
        QSignalSpy Etablie(&Fenetre, &TSellect_Num_Form::Liste_Etablie);
        Fenetre.ID_Liste = ID;
        Fenetre.show();
        if (Etablie.isEmpty())
            EXPECT_TRUE(Etablie.wait(Attente_Max_Ms));
        QStringList Lignes;
        for (int I = 0; I < Fenetre.Liste_Grid->rowCount(); ++I)
            Lignes << Fenetre.Liste_Grid->item(I, 0)->text() + u' ' + Fenetre.Liste_Grid->item(I, 1)->text() + u' '
                          + Fenetre.Liste_Grid->item(I, 2)->text();
        return Lignes;
    }
    void Fermer() { Fenetre.hide(); }

    Dossier_Programme_Temporaire Dossier;
    Serveur_HTTPS_Test Serveur;
    TSellect_Num_Form Fenetre;
};
} // namespace

TEST_F(Sellect_Num, Les_Tables_Locales_Sans_Aucune_Requete)
{
    EXPECT_EQ(Ouvrir("12"), QStringList({"1 05____0001 Un", "2 05____0002 Deux"}));
    EXPECT_TRUE(Fenetre.Liste_Grid->isVisible());
    EXPECT_EQ(Fenetre.Liste_Grid->currentRow(), 0);
    Fermer();
    // Known identifier without rows: an empty list, still no request.
    EXPECT_EQ(Ouvrir("15"), QStringList());
    EXPECT_TRUE(Serveur.Requetes().isEmpty());
}

TEST_F(Sellect_Num, Le_Service_Pour_Un_Identifiant_Inconnu)
{
    EXPECT_EQ(Ouvrir("77"), QStringList({"1 06____4567 Ali", "2 07____0002 Sara"}));
    EXPECT_EQ(Serveur.Requetes(), QStringList{"/a/Get_Numeros.php?ID=77"});
    Fermer();
    // Not digits: no query of the local tables (as text "12 OR 1=1" would find list 12),
    // and the identifier reaches the service encoded.
    Serveur.Definir("/a/Get_Numeros.php", {200, ""});
    EXPECT_EQ(Ouvrir("12 OR 1=1&x"), QStringList());
    EXPECT_EQ(Serveur.Requetes().value(1), "/a/Get_Numeros.php?ID=12%20OR%201%3D1%26x");
}

TEST_F(Sellect_Num, Trois_Essais_Puis_Une_Liste_Vide)
{
    Serveur.Definir("/a/Get_Numeros.php", {500, "panne"});
    EXPECT_EQ(Ouvrir("77"), QStringList());
    EXPECT_EQ(Serveur.Compter("/a/Get_Numeros.php"), 3);
    EXPECT_EQ(Fenetre.Nombre_Essais, 3);
}

TEST_F(Sellect_Num, Un_Service_Muet_Est_Abandonne_A_Chaque_Essai)
{
    Serveur.Definir("/a/Get_Numeros.php", {200, "", false, true});
    Adresse(Serveur.Base(), 300);
    Fins_Des_Requetes Fins(Fenetre.findChild<Client_HTTPS *>());
    // Each try ends with its own wait, or no third one would come (bench_bornes_de_temps
    // times them). What the program did is counted: on a loaded machine a try's wait can
    // end before its request reaches the server.
    EXPECT_EQ(Ouvrir("77"), QStringList());
    EXPECT_EQ(Fenetre.Nombre_Essais, 3);
    EXPECT_EQ(Fins.Erreurs, QList<QNetworkReply::NetworkError>(3, QNetworkReply::OperationCanceledError));
    EXPECT_LE(Serveur.Compter("/a/Get_Numeros.php"), 3);
}

TEST_F(Sellect_Num, Un_Certificat_Inconnu_Est_Refuse)
{
    Serveur_HTTPS_Test Imposteur; // its certificate is trusted by nobody
    ASSERT_TRUE(Imposteur.Pret());
    Imposteur.Definir("/a/Get_Numeros.php", {200, "&&Nom1&&Ali&&Nom1&&&&Numero1&&0661234567&&Numero1&&"});
    Adresse(Imposteur.Base());
    EXPECT_EQ(Ouvrir("77"), QStringList());
    EXPECT_TRUE(Imposteur.Requetes().isEmpty());
    EXPECT_EQ(Fenetre.Nombre_Essais, 3);
    Fermer();
    // No address: no web step at all.
    Adresse(QString());
    EXPECT_EQ(Ouvrir("77"), QStringList());
}

TEST_F(Sellect_Num, Choix_Par_Entree_Et_Annulation)
{
    Ouvrir("12");
    QTest::keyClick(Fenetre.Liste_Grid, Qt::Key_Down);
    QTest::keyClick(Fenetre.Liste_Grid, Qt::Key_Return);
    EXPECT_TRUE(Fenetre.Numero_Valide);
    EXPECT_EQ(Fenetre.Numero_Choisi, "0550000002");
    EXPECT_FALSE(Fenetre.isVisible());
    // Cancelling after an earlier choice hands nothing over.
    Ouvrir("12");
    EXPECT_FALSE(Fenetre.Numero_Valide);
    QTest::keyClick(Fenetre.Liste_Grid, Qt::Key_Escape);
    EXPECT_FALSE(Fenetre.Numero_Valide);
    EXPECT_FALSE(Fenetre.isVisible());
    // An empty list gives nothing to pick.
    Ouvrir("15");
    Fenetre.Valider_Button->click();
    EXPECT_FALSE(Fenetre.Numero_Valide);
}

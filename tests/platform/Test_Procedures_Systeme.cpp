// Files, folders, sounds, processes, the phone suite and COM links.
#include "Environnement_Test.h"

#include "common/Fontions_Procedures_Unit.h"
#include "common/Parametres_Unit.h"
#include "platform/Ports_COM.h"
#include "platform/Processus.h"
#include "platform/Registre.h"
#include "platform/Son.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

class Procedures_Systeme : public ::testing::Test {
protected:
    Dossier_Programme_Temporaire Dossier;
    QTemporaryDir Dehors; // a folder outside the program folder

    QString Dans(const QString &Nom) const { return Dossier.Fichier(Nom); }
    void Fichier(const QString &Chemin) const
    {
        QDir().mkpath(QFileInfo(Chemin).path());
        QFile F(Chemin);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write("x");
    }
};

TEST(Ecart_Secondes, Table)
{
    const QDateTime A(QDate(2026, 12, 13), QTime(10, 0, 0));
    EXPECT_EQ(Calculer_Ecart_Secondes(A, A.addSecs(90)), 90);
    EXPECT_EQ(Calculer_Ecart_Secondes(A.addSecs(90), A), -90);
    EXPECT_EQ(Calculer_Ecart_Secondes(A, A), 0);
    EXPECT_EQ(Calculer_Ecart_Secondes(A, A.addMSecs(1999)), 1);  // fraction dropped
    EXPECT_EQ(Calculer_Ecart_Secondes(A, A.addMSecs(-1999)), -1);
}

TEST_F(Procedures_Systeme, Supprimer_Dossier_Et_Fichier)
{
    Fichier(Dans("UpDateTemp/a.txt"));
    Fichier(Dans("UpDateTemp/sous/b.txt"));
    Fichier(Dehors.filePath("precieux.txt"));
    // A link inside the folder to a folder outside: the link goes, never what it reaches.
    ASSERT_TRUE(QFile::link(Dehors.path(), Dans("UpDateTemp/lien")));
    Supprimer_Dossier(UpDateTemp());
    EXPECT_FALSE(QFileInfo::exists(Dans("UpDateTemp")));
    EXPECT_TRUE(QFileInfo::exists(Dehors.filePath("precieux.txt")));

    // Refused: empty, the program folder itself, outside, climbing out.
    Fichier(Dans("garde.txt"));
    for (const QString &Refuse : {QString(), QString("  "), Dossier.Chemin(), Dehors.path(),
                                  Dans("../" + QFileInfo(Dehors.path()).fileName())})
        Supprimer_Dossier(Refuse);
    EXPECT_TRUE(QFileInfo::exists(Dans("garde.txt")));
    EXPECT_TRUE(QFileInfo::exists(Dehors.filePath("precieux.txt")));
    Supprimer_Fichier(Dehors.filePath("precieux.txt"));
    EXPECT_TRUE(QFileInfo::exists(Dehors.filePath("precieux.txt")));

    Fichier(Dans("notepad.exe"));
    Supprimer_Fichier(Dans("notepad.exe"));
    EXPECT_FALSE(QFileInfo::exists(Dans("notepad.exe")));
    Supprimer_Fichier(Dans("notepad.exe")); // missing: nothing happens
    Supprimer_Dossier(Dans("absent"));
}

TEST_F(Procedures_Systeme, Creer_Dossier)
{
    EXPECT_NO_THROW(Creer_Dossier(Dans("Log")));
    EXPECT_TRUE(QFileInfo(Dans("Log")).isDir());
    EXPECT_NO_THROW(Creer_Dossier(Dans("Log"))); // exists: nothing
    try {
        Creer_Dossier(Dans("manque/Log"));
        FAIL() << "no error for a missing parent";
    } catch (const Erreur_Telvane &E) {
        EXPECT_EQ(E.Message(), Dans("manque/Log"));
    }
    EXPECT_THROW(Creer_Dossier(""), Erreur_Telvane);
}

TEST_F(Procedures_Systeme, Deplacer_Fichiers_Dossier)
{
    Fichier(Dans("UpDateTemp/Main.exe"));
    Fichier(Dans("UpDateTemp/Telvane"));
    Fichier(Dans("UpDateTemp/Sound/Succes.Wav")); // sub-folders are not entered
    QFile::remove(Dans("Telvane"));
    Fichier(Dans("Telvane")); // replaced
    {
        QFile F(Dans("UpDateTemp/Telvane"));
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write("nouveau");
    }
    Deplacer_Fichiers_Dossier(Dans("UpDateTemp"), Dossier.Chemin(), "main");
    EXPECT_TRUE(QFileInfo::exists(Dans("UpDateTemp/Main.exe")));
    EXPECT_FALSE(QFileInfo::exists(Dans("Main.exe")));
    EXPECT_EQ(Dossier.Lire("Telvane"), "nouveau");
    EXPECT_TRUE(QFileInfo::exists(Dans("UpDateTemp/Sound/Succes.Wav")));

    // Nothing leaves the program folder, nothing comes in from outside.
    Fichier(Dehors.filePath("intrus"));
    Deplacer_Fichiers_Dossier(Dehors.path(), Dossier.Chemin(), "");
    EXPECT_FALSE(QFileInfo::exists(Dans("intrus")));
    Deplacer_Fichiers_Dossier(Dossier.Chemin(), Dehors.path(), "");
    EXPECT_TRUE(QFileInfo::exists(Dans("Telvane")));
    EXPECT_FALSE(Deplacer_Fichier(Dans("Telvane"), Dehors.filePath("Telvane")));
    EXPECT_FALSE(Deplacer_Fichier(Dans("absent"), Dans("autre")));
}

TEST_F(Procedures_Systeme, Date_Fichier)
{
    EXPECT_EQ(Get_Date_Fichier(Dans("absent")), Date_Zero());
    Fichier(Dans("export.txt"));
    const QDateTime Date = Get_Date_Fichier(Dans("export.txt"));
    // Local standard time: within a day of now whatever the zone.
    EXPECT_LT(std::abs(Date.secsTo(QDateTime::currentDateTime())), 86400);
}

TEST_F(Procedures_Systeme, Jouer_Son)
{
    QStringList Joues;
    Definir_Lecteur_Son([&](const QString &Chemin) { Joues << Chemin; });
    Jouer_Sons = false;
    Jouer_Son("Succes");
    EXPECT_TRUE(Joues.isEmpty());
    Jouer_Sons = true;
    Jouer_Son("Succes");
    EXPECT_EQ(Joues, QStringList{Dans("Sound/Succes.Wav")});
    Definir_Lecteur_Son({});
    Jouer_Son("Absent"); // the real player, no file, maybe no sound device: no crash
}

TEST_F(Procedures_Systeme, Latence_Mobilis)
{
    EXPECT_EQ(Lire_Latence_Mobilis(), 0);
    Latence_Mobilis = -17;
    Enregistrer_Latence_Mobilis();
    EXPECT_EQ(Lire_Latence_Mobilis(), -17);
}

TEST_F(Procedures_Systeme, Chemin_PC_Suite)
{
    EXPECT_EQ(Get_Chemin_PC_Suite(), "");
    Registre Reg(Racine_Registre::Machine_Locale);
    ASSERT_TRUE(Reg.Ouvrir_Cle("Software\\Nokia\\PCSuite", false)); // made by the first call
    ASSERT_TRUE(Reg.Ecrire_Texte("ApplicationPath1", "/opt/suite1"));
    EXPECT_EQ(Get_Chemin_PC_Suite(), "/opt/suite1");
    ASSERT_TRUE(Reg.Ecrire_Texte("ApplicationPath", "/opt/suite"));
    EXPECT_EQ(Get_Chemin_PC_Suite(), "/opt/suite");
    // The current user's hive is another key.
    Registre Utilisateur(Racine_Registre::Utilisateur_Courant);
    EXPECT_FALSE(Utilisateur.Ouvrir_Cle("Software\\Nokia\\PCSuite", false));
}

TEST(Processus, Trouver_Et_Terminer_Par_Nom)
{
    QTemporaryDir Dossier;
    // A program of our own with a distinctive name.
    const QString Programme = Dossier.filePath("telvane_essai_proc");
    ASSERT_TRUE(QFile::copy("/bin/sleep", Programme));
    QFile::setPermissions(Programme, QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
    QProcess P;
    P.start(Programme, {"30"});
    ASSERT_TRUE(P.waitForStarted());

    EXPECT_TRUE(Est_Processus_Lance("telvane_essai_proc"));
    EXPECT_TRUE(Est_Processus_Lance("TELVANE_ESSAI_PROC.exe"));
    EXPECT_FALSE(Est_Processus_Lance("telvane_absent.exe"));
    EXPECT_FALSE(Est_Processus_Lance(""));
    EXPECT_FALSE(Terminer_Processus("telvane_absent.exe"));

    EXPECT_TRUE(Terminer_Processus("telvane_essai_proc.exe"));
    EXPECT_TRUE(P.waitForFinished(Attente_Max_Ms));
    EXPECT_FALSE(Est_Processus_Lance("telvane_essai_proc"));

    EXPECT_FALSE(Lancer_Programme("telvane_absent"));
    EXPECT_TRUE(Lancer_Programme("true"));
}

// The desktop's opener (a stand-in first on the PATH) that waits for the program it started:
// once the wait is over it counts as opened, and it goes on, the program not cut off.
TEST(Processus, Ouvreur_Du_Bureau_Qui_Attend_Son_Programme)
{
    QTemporaryDir Bureau;
    ASSERT_TRUE(Bureau.isValid());
    const QByteArray Fin = QFile::encodeName(Bureau.filePath("fin")), Fini = QFile::encodeName(Bureau.filePath("fini"));
    QFile Ouvreur(Bureau.filePath("xdg-open"));
    ASSERT_TRUE(Ouvreur.open(QIODevice::WriteOnly));
    Ouvreur.write("#!/bin/sh\nwhile [ ! -e '" + Fin + "' ]; do sleep 0.05; done\ntouch '" + Fini + "'\n");
    Ouvreur.close();
    Ouvreur.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray Path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(Bureau.path()) + ':' + Path);
    const auto Remettre = qScopeGuard([&] { qputenv("PATH", Path); });

    EXPECT_TRUE(Ouvrir_Avec_Le_Bureau(Bureau.filePath("classeur.xlsx"), 200));
    QFile Signal(QFile::decodeName(Fin));
    ASSERT_TRUE(Signal.open(QIODevice::WriteOnly));
    Signal.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(QFile::decodeName(Fini)); }, Attente_Max_Ms)) << "the opener goes on";
}

TEST_F(Procedures_Systeme, Numeros_COM)
{
    Fichier(Dehors.filePath("ttyUSB0"));
    Fichier(Dehors.filePath("ttyUSB1"));
    Fichier(Dehors.filePath("ttyACM0"));
    ASSERT_TRUE(QFile::link(Dehors.filePath("ttyUSB0"), Dehors.filePath("by-id-modem")));
    // COM3 already names a device that is gone, COM4 names ttyUSB1: both are kept.
    ASSERT_TRUE(Lier_Port(3, Dehors.filePath("ttyUSB9")));
    ASSERT_TRUE(Lier_Port(4, Dehors.filePath("ttyUSB1")));

    const QStringList Noms = Attribuer_Ports({Dehors.filePath("by-id-modem"), Dehors.filePath("ttyUSB0"),
                                              Dehors.filePath("ttyUSB1"), Dehors.filePath("ttyACM0")});
    // ttyUSB0 (reached twice) gets 5, the lowest free from 3; ttyACM0 gets 6; COM3 is
    // listed no more since its device is gone, but keeps its number.
    EXPECT_EQ(Noms, (QStringList{"COM4", "COM5", "COM6"}));
    EXPECT_EQ(QFileInfo(Chemin_Port(5)).canonicalFilePath(), QFileInfo(Dehors.filePath("ttyUSB0")).canonicalFilePath());
    EXPECT_EQ(Chemin_Port(3), "");
    EXPECT_EQ(Chemin_Port(0), "");
    EXPECT_EQ(Chemin_Port(99), "");
    // A second listing changes nothing.
    EXPECT_EQ(Attribuer_Ports({Dehors.filePath("ttyACM0"), Dehors.filePath("ttyUSB0")}), Noms);
    EXPECT_TRUE(Attribuer_Ports({}).contains("COM6"));

    QStringList Liste{"ancien"};
    qputenv("TELVANE_PORTS_DIR", Dehors.filePath("vide").toLocal8Bit());
    Lister_Modems(Liste); // the machine's devices, whatever they are: the old content goes
    EXPECT_FALSE(Liste.contains("ancien"));
}

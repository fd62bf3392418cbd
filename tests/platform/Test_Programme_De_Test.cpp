// How a test program ends: a suite whose set-up failed, or a test that skipped, fails the
// program and is named with its reason, so that neither ctest nor ./test counts it as passed.
#include <QProcess>
#include <gtest/gtest.h>

struct Cas_Fin_Programme {
    const char *Nom;
    const char *Filtre;
    int Code;
    const char *Liste; // what the program's list of skips says, empty when none
};

void PrintTo(const Cas_Fin_Programme &C, std::ostream *Flux) { *Flux << C.Nom; }

class Fin_Programme_De_Test : public ::testing::TestWithParam<Cas_Fin_Programme> {};

TEST_P(Fin_Programme_De_Test, Echoue_Sur_Tout_Saut)
{
    const Cas_Fin_Programme &C = GetParam();
    QProcess P;
    P.start(QStringLiteral(TELVANE_SAUTS_DELIBRES), {QStringLiteral("--gtest_filter=") + QString::fromLatin1(C.Filtre)});
    ASSERT_TRUE(P.waitForFinished(60000)) << P.errorString().toStdString();
    const QString Erreurs = QString::fromUtf8(P.readAllStandardError());
    // ctest takes that mark for a skip, whatever the exit.
    EXPECT_FALSE(P.readAllStandardOutput().contains("[  SKIPPED ]"));
    EXPECT_EQ(P.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(P.exitCode(), C.Code) << Erreurs.toStdString();
    if (*C.Liste)
        EXPECT_TRUE(Erreurs.contains(QString::fromUtf8(C.Liste))) << Erreurs.toStdString();
    else
        EXPECT_FALSE(Erreurs.contains(QStringLiteral("fail the run"))) << Erreurs.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cas, Fin_Programme_De_Test,
    ::testing::Values(
        Cas_Fin_Programme{"Mise_En_Place_Ratee", "Mise_En_Place_Ratee.*", 1,
                          "Mise_En_Place_Ratee: the suite's set-up or tear-down failed: Migration not applied: Essai"},
        Cas_Fin_Programme{"Test_Saute", "Saut_Voulu.*", 1, "Saut_Voulu.Dit_Pourquoi: pas de modem sur cet ordinateur"},
        Cas_Fin_Programme{"Sans_Saut", "Sans_Saut.*", 0, ""}),
    [](const ::testing::TestParamInfo<Cas_Fin_Programme> &I) { return std::string(I.param.Nom); });

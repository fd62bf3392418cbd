// Two shop posts, each its own engine in its own process on its own connections to one
// database, queue their operations at the same moment: none is refused and every
// transaction number is new (above those of the table and of its archive).
#include "moteur/Banc_Moteur.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <iostream>

namespace {
constexpr int Par_Poste = 100;
const char *const Variable_Base = "TELVANE_POSTE_BASE";
const char *const Variable_Depart = "TELVANE_POSTE_DEPART";
const char *const Variable_Numero = "TELVANE_POSTE_NUMERO";
} // namespace

class Deux_Postes : public Banc_Moteur {};

TEST_F(Deux_Postes, Aucune_Operation_Refusee_Et_Aucun_Numero_Repete)
{
    Inserer_Ligne(QStringLiteral("transfert_table"), 4500);
    Inserer_Ligne(QStringLiteral("transfert_archive_table"), 4700);

    QTemporaryDir Dossier_Depart;
    const QString Depart = Dossier_Depart.filePath(QStringLiteral("depart"));
    std::vector<std::unique_ptr<QProcess>> Postes;
    for (int N = 1; N <= 2; ++N) {
        auto P = std::make_unique<QProcess>();
        QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
        Env.insert(QString::fromLatin1(Variable_Base), Nom_Base());
        Env.insert(QString::fromLatin1(Variable_Depart), Depart);
        Env.insert(QString::fromLatin1(Variable_Numero), QString::number(N));
        P->setProcessEnvironment(Env);
        P->setProcessChannelMode(QProcess::MergedChannels);
        Finir_Avec_Le_Test(*P, SIGKILL);
        P->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=Poste.Poste_Qui_Enregistre")});
        Postes.push_back(std::move(P));
    }
    // Both posts are ready (connected, line open) before either starts.
    QByteArray Sorties[2];
    const auto Lire_Sorties = [&] {
        for (int I = 0; I < 2; ++I)
            Sorties[I] += Postes[I]->readAll();
    };
    const auto Ce_Qu_Ils_Ont_Dit = [&] { return Sorties[0].toStdString() + Sorties[1].toStdString(); };
    const auto Fini = [](const std::unique_ptr<QProcess> &P) { return P->state() == QProcess::NotRunning; };
    Attendre_Sans_Borne(
        [&] {
            Lire_Sorties();
            return (Sorties[0].contains("PRET") && Sorties[1].contains("PRET")) || Fini(Postes[0]) || Fini(Postes[1]);
        },
        "both posts' line PRET", Ce_Qu_Ils_Ont_Dit);
    ASSERT_TRUE(Sorties[0].contains("PRET") && Sorties[1].contains("PRET")) << Ce_Qu_Ils_Ont_Dit();
    QFile(Depart).open(QIODevice::WriteOnly);

    Attendre_Sans_Borne(
        [&] {
            Lire_Sorties();
            return Fini(Postes[0]) && Fini(Postes[1]);
        },
        "both posts' exit, each once its operations are recorded", Ce_Qu_Ils_Ont_Dit);
    for (int I = 0; I < 2; ++I) {
        Sorties[I] += Postes[I]->readAll();
        EXPECT_EQ(Postes[I]->exitCode(), 0) << Sorties[I].constData();
        EXPECT_TRUE(Sorties[I].contains("REFUSEES 0")) << Sorties[I].constData();
    }

    QSqlQuery Q(Base());
    ASSERT_TRUE(Q.exec(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT Transfert_ID), MIN(Transfert_ID) FROM transfert_table "
                                      "WHERE Transfert_ID<>4500")));
    ASSERT_TRUE(Q.next());
    EXPECT_EQ(Q.value(0).toInt(), 2 * Par_Poste);
    EXPECT_EQ(Q.value(1).toInt(), 2 * Par_Poste);
    EXPECT_GT(Q.value(2).toInt(), 4700);
    // Each post recorded all of its own.
    ASSERT_TRUE(Q.exec(QStringLiteral("SELECT COUNT(*) FROM transfert_table WHERE Correspondant_Num IN ('0770000001', '0770000002') "
                                      "GROUP BY Correspondant_Num")));
    for (int I = 0; I < 2; ++I) {
        ASSERT_TRUE(Q.next());
        EXPECT_EQ(Q.value(0).toInt(), Par_Poste);
    }
}

namespace {

// One post, run by the test above in a process of its own. It exists only in that process
// (its database named in the environment), so the test list holds no test that never runs.
class Poste_Qui_Enregistre : public ::testing::Test {
public:
    void TestBody() override;
};

[[maybe_unused]] const bool Poste_Inscrit =
    qEnvironmentVariableIsSet(Variable_Base)
    && (::testing::RegisterTest("Poste", "Poste_Qui_Enregistre", nullptr, nullptr, __FILE__, __LINE__,
                                []() -> ::testing::Test * { return new Poste_Qui_Enregistre; }),
        true);

} // namespace

void Poste_Qui_Enregistre::TestBody()
{
    const QString Base = qEnvironmentVariable(Variable_Base);
    ASSERT_FALSE(Base.isEmpty());
    const int Numero = qEnvironmentVariableIntValue(Variable_Numero);
    Connexion_Test(Nom_Connection, Base);
    ASSERT_TRUE(Connexion_Test(Nom_ZConnection, Base).isOpen());
    Dossier_Programme_Temporaire Dossier;
    Jouer_Sons = false;
    Simulateur_Modem Modem;
    ASSERT_TRUE(Modem.Brancher(Operateur_Djezzy)) << Modem.Message_Erreur().toStdString();
    Moteur_Test M;
    M.Port_Ligne(Operateur_Djezzy)->Set_ComNumber(Operateur_Djezzy);
    ASSERT_EQ(M.Verifier_Port_Ligne(Operateur_Djezzy), QString());

    std::cout << "PRET" << std::endl;
    // The test starts both once both are ready; it ends this one if it ends first.
    while (!QFile::exists(qEnvironmentVariable(Variable_Depart)))
        QThread::usleep(200);

    int Refusees = 0;
    for (int I = 0; I < Par_Poste; ++I) {
        try {
            M.Ajouter_Operation(Operateur_Djezzy, Mode_Transfert, Numero, QString(),
                                QStringLiteral("077000000%1").arg(Numero), 100, 0, 0, QString());
        } catch (const Erreur_Telvane &E) {
            ++Refusees;
            std::cout << E.Message().toStdString() << std::endl;
        }
    }
    std::cout << "REFUSEES " << Refusees << std::endl;
    EXPECT_EQ(Refusees, 0);
}

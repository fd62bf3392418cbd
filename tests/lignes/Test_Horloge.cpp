// The engine reads the time through its clock only: a row's date and time, the day of the
// line logs and the time stamps of their entries follow a clock that a test sets and moves.
#include "Banc_Lignes.h"

#include <QDir>
#include <QSet>
#include <QThread>

class Horloge : public Banc_Lignes {};

TEST_F(Horloge, Temps_Du_Moteur_Pris_A_L_Horloge)
{
    Horloge_Moteur::Horloge_Fixe H(QDateTime(QDate(2031, 3, 5), QTime(23, 59, 58, 123)));
    // The day of the log files is read when the engine starts.
    Creer_Moteur();
    M->Enregistrer_Trafic(QStringLiteral("essai"), Operateur_Djezzy);
    EXPECT_EQ(M->Ligne(Operateur_Djezzy).Journal_Trafic.Lignes().last(), QStringLiteral("essai   05/03/2031 23:59:58:123"));
    const QStringList Journaux = QDir(Dossier->Fichier(QStringLiteral("Log"))).entryList(QDir::Files);
    EXPECT_EQ(Journaux.filter(QStringLiteral("Djezzy")).filter(QStringLiteral("2031")).size(), 1) << Journaux.join(u' ').toStdString();

    struct Attendu {
        QDate Date;
        QString Heure;
    };
    // Two rows either side of midnight, 1.9 s apart: each takes the clock's day and time.
    const int Avant = Mettre_En_File(Operateur_Djezzy, Mode_Transfert, QStringLiteral("0770123456"), 500);
    H.Avancer_Ms(1900);
    const int Apres = Mettre_En_File(Operateur_Djezzy, Mode_Transfert, QStringLiteral("0770654321"), 200);
    const std::pair<int, Attendu> Cas[] = {{Avant, {QDate(2031, 3, 5), QStringLiteral("23:59:58")}},
                                           {Apres, {QDate(2031, 3, 6), QStringLiteral("00:00:00")}}};
    for (const auto &[Id, A] : Cas) {
        SCOPED_TRACE(A.Heure.toStdString());
        const QVariantMap L = Ligne_Stockee(Id);
        EXPECT_EQ(L.value(QStringLiteral("Date")).toDate(), A.Date);
        EXPECT_EQ(L.value(QStringLiteral("Heure")).toString(), A.Heure);
        EXPECT_EQ(L.value(QStringLiteral("DateHeure")).toDateTime(), QDateTime(A.Date, QTime::fromString(A.Heure, QStringLiteral("hh:mm:ss"))));
        EXPECT_EQ(Valeur_Liste(Id, "Date").toDate(), A.Date);
    }

    H.Regler(QDateTime(QDate(2031, 3, 6), QTime(8, 0, 1, 7)));
    M->Enregistrer_Trafic(QStringLiteral("apres"), Operateur_Djezzy);
    EXPECT_EQ(M->Ligne(Operateur_Djezzy).Journal_Trafic.Lignes().last(), QStringLiteral("apres   06/03/2031 08:00:01:007"));
}

// The clock given back, the engine reads the system's time again.
TEST_F(Horloge, Heure_Du_Systeme_Sans_Horloge_De_Test)
{
    {
        Horloge_Moteur::Horloge_Fixe H(QDateTime(QDate(2031, 3, 5), QTime(12, 0)));
        EXPECT_EQ(Horloge_Moteur::Maintenant(), QDateTime(QDate(2031, 3, 5), QTime(12, 0)));
    }
    const QDateTime Avant = QDateTime::currentDateTime();
    const QDateTime Lu = Horloge_Moteur::Maintenant();
    EXPECT_GE(Lu, Avant);
    EXPECT_LE(Lu, QDateTime::currentDateTime());
}

// The logs' time stamps read from the system: the local time of the moment, the first of a
// minute and those after it (whose offset from UTC is the one read at the first), several in
// one second and the first of the next.
TEST(Horodatage, Heure_Locale_Du_Systeme)
{
    QSet<QString> Secondes;
    for (int Fois = 0; Fois < 3 || (Secondes.size() < 2 && Fois < 100000); ++Fois) {
        SCOPED_TRACE(Fois);
        if (Fois >= 3)
            QThread::usleep(200);
        const QDateTime Avant = QDateTime::currentDateTime();
        const QString Texte = Horloge_Moteur::Horodatage_Ms();
        const QDateTime Apres = QDateTime::currentDateTime();
        const QDateTime Lu = QDateTime::fromString(Texte, QStringLiteral("dd/MM/yyyy hh:mm:ss:zzz"));
        ASSERT_TRUE(Lu.isValid()) << Texte.toStdString();
        EXPECT_GE(Lu, Avant) << Texte.toStdString();
        EXPECT_LE(Lu, Apres) << Texte.toStdString();
        Secondes.insert(Texte.left(19));
    }
    EXPECT_GE(Secondes.size(), 2);
}

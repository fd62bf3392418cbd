#pragma once
// A simulated modem linked as COM5 in a temporary program folder, and a real serial
// port opened on it through the link, gathering what it receives.

#include "Environnement_Test.h"
#include "platform/Port_Serie.h"
#include "tools/modemsim/Simulateur_Modem.h"

#include <QTest>
#include <gtest/gtest.h>

struct Banc_Modem {
    static constexpr int Com = 5;
    static constexpr int Attente_Ms = Attente_Max_Ms;

    Dossier_Programme_Temporaire Dossier;
    Simulateur_Modem Modem;
    Port_Serie Port;
    QByteArray Recu;
    QList<QByteArray> Morceaux;

    explicit Banc_Modem(const QString &Scenario = QString())
    {
        if (!Scenario.isEmpty()) {
            Scenario_Modem S;
            QString Erreur;
            EXPECT_TRUE(Lire_Scenario(Scenario, S, &Erreur)) << Erreur.toStdString();
            Modem.Definir_Scenario(S);
        }
        EXPECT_TRUE(Modem.Brancher(Com)) << Modem.Message_Erreur().toStdString();
        Port.Set_ComNumber(Com);
        Port.Set_Gestionnaire_Reception([this](const QByteArray &O) {
            Recu += O;
            Morceaux << O;
        });
    }

    // Writes and waits until what was received since ends with Attendu.
    bool Dialoguer(const QByteArray &Ecrit, const QByteArray &Attendu)
    {
        Recu.clear();
        Morceaux.clear();
        if (!Port.Ecrire(Ecrit))
            return false;
        return Attendre(Attendu);
    }

    bool Attendre(const QByteArray &Fin, int Ms = Attente_Ms)
    {
        return QTest::qWaitFor([&] { return Recu.endsWith(Fin); }, Ms);
    }
};

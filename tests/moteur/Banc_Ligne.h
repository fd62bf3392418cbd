#pragma once
// One operator's line at work: the real engine showing in a real main window, its four
// lines on the simulated modems, over the suite's database and the day's list. A fixture
// sets its operator's settings first, then starts the engine.

#include "moteur/Banc_Moteur.h"

class Banc_Ligne : public Banc_Moteur {
protected:
    std::unique_ptr<TMain_Form> Fenetre;
    std::unique_ptr<TExecution_Form> M;

    void Demarrer_Moteur()
    {
        User_ID_Connecte = 3;
        Fenetre = std::make_unique<TMain_Form>();
        Main_Form = Fenetre.get();
        M = std::make_unique<TExecution_Form>();
        M->Definir_Affichage(Fenetre.get());
        M->Definir_Liens({[] { return User_ID_Connecte; }, {}});
        for (int O : Operateurs_Lignes)
            M->Port_Ligne(O)->Set_ComNumber(O);
        Charger_Liste();
        M->Definir_Liste_Transferts(&Liste);
    }

    void Arreter_Moteur()
    {
        M.reset();
        Main_Form = nullptr;
        Fenetre.reset();
    }
};

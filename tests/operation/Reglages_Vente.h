#pragma once
// The settings every operation-window test starts from: no repeat warning, no amount
// limits, 100 DA by default, the server post, user 3 signed in.

#include "common/Parametres_Unit.h"

inline void Reglages_De_Vente()
{
    Notif_Num_Deja = false;
    Seil_MAX = 0;
    Seil_Alerte = 0;
    Montant_Defaut = 100;
    Le_Poste_Est_Serveur = true;
    User_ID_Connecte = 3;
}

// Timer handlers of the engine. Each acts on its own line; none lets an error out into
// the event loop (it is logged on the line and shown to the clerk).
#include "engine/Execution_Unit.h"

#include "common/Fontions_Procedures_Unit.h"

#include <QTimer>

void TExecution_Form::Sans_Fuite(int Operateur_ID, const std::function<void()> &Corps)
{
    try {
        Corps();
    } catch (const Erreur_Telvane &E) {
        Signaler_Erreur(Operateur_ID, E.Message());
    } catch (const std::exception &E) {
        Signaler_Erreur(Operateur_ID, QString::fromLocal8Bit(E.what()));
    }
}

// ----- Reply wait: the operator never answered --------------------------------------------------
// Every line has one, the Sellekni line too, so that no line waits for ever.

void TExecution_Form::Attente_Ooredoo_TimerTimer()
{
    Sans_Fuite(Operateur_Ooredoo, [&] { Expirer_Attente(Operateur_Ooredoo, "Attente_Ooredoo_TimerTimer"); });
}
void TExecution_Form::Attente_Mobilis_TimerTimer()
{
    Sans_Fuite(Operateur_Mobilis, [&] { Expirer_Attente(Operateur_Mobilis, "Attente_Mobilis_TimerTimer"); });
}
void TExecution_Form::Attente_Djezzy_TimerTimer()
{
    Sans_Fuite(Operateur_Djezzy, [&] { Expirer_Attente(Operateur_Djezzy, "Attente_Djezzy_TimerTimer"); });
}
void TExecution_Form::Attente_Sellekni_TimerTimer()
{
    Sans_Fuite(Operateur_Sellekni, [&] { Expirer_Attente(Operateur_Sellekni, "Attente_Sellekni_TimerTimer"); });
}

// ----- Balance re-ask: an unanswered balance request is asked again -----------------------------

void TExecution_Form::Relancer_Credit_Expire(int Op, const char *Nom)
{
    Enregistrer_Trafic(QString::fromLatin1(Nom), Op);
    Arreter_Timer(Timer_Attente_Credit(Op));
    Envoyer_Requette_Credit(Op);
}

void TExecution_Form::Attente_Ooredoo_Credit_TimerTimer()
{
    Sans_Fuite(Operateur_Ooredoo, [&] { Relancer_Credit_Expire(Operateur_Ooredoo, "Attente_Ooredoo_Credit_TimerTimer"); });
}
// Never started: the Mobilis balance comes by SMS, its request has the reply wait.
void TExecution_Form::Attente_Mobilis_Credit_TimerTimer() { Arreter_Timer(Attente_Mobilis_Credit_Timer); }
void TExecution_Form::Attente_Djezzy_Credit_TimerTimer()
{
    Sans_Fuite(Operateur_Djezzy, [&] { Relancer_Credit_Expire(Operateur_Djezzy, "Attente_Djezzy_Credit_TimerTimer"); });
}
void TExecution_Form::Attente_Sellekni_Credit_TimerTimer()
{
    Sans_Fuite(Operateur_Sellekni, [&] { Relancer_Credit_Expire(Operateur_Sellekni, "Attente_Sellekni_Credit_TimerTimer"); });
}

// ----- Signal watchdog: AT+CSQ went unanswered, the port is made anew ------------------------------

void TExecution_Form::Surveillance_Signal_Expiree(int Op)
{
    Arreter_Timer(Timer_PING(Op));
    Enregistrer_Trafic(QStringLiteral("PING_") + Nom_Ligne(Op) + QStringLiteral("_TimerTimer"), Op);
    Destroy_Create_Com_Envoi(Op);
}

void TExecution_Form::PING_Ooredoo_TimerTimer() { Sans_Fuite(Operateur_Ooredoo, [&] { Surveillance_Signal_Expiree(Operateur_Ooredoo); }); }
void TExecution_Form::PING_Mobilis_TimerTimer() { Sans_Fuite(Operateur_Mobilis, [&] { Surveillance_Signal_Expiree(Operateur_Mobilis); }); }
void TExecution_Form::PING_Djezzy_TimerTimer() { Sans_Fuite(Operateur_Djezzy, [&] { Surveillance_Signal_Expiree(Operateur_Djezzy); }); }
void TExecution_Form::PING_Sellekni_TimerTimer()
{
    Sans_Fuite(Operateur_Sellekni, [&] { Surveillance_Signal_Expiree(Operateur_Sellekni); });
}

// ----- Character-set step: the balance is asked 200 ms after AT+CSCS="GSM" -------------------------

void TExecution_Form::CSCS_GSM_Ooredoo_TimerTimer()
{
    Arreter_Timer(CSCS_GSM_Ooredoo_Timer);
    Sans_Fuite(Operateur_Ooredoo, [&] { Envoyer_Requette_Credit(Operateur_Ooredoo); });
}
void TExecution_Form::CSCS_GSM_Mobilis_TimerTimer()
{
    Arreter_Timer(CSCS_GSM_Mobilis_Timer);
    Sans_Fuite(Operateur_Mobilis, [&] { Envoyer_Requette_Credit(Operateur_Mobilis); });
}
void TExecution_Form::CSCS_GSM_Djezzy_TimerTimer()
{
    Arreter_Timer(CSCS_GSM_Djezzy_Timer);
    Sans_Fuite(Operateur_Djezzy, [&] { Envoyer_Requette_Credit(Operateur_Djezzy); });
}
void TExecution_Form::CSCS_GSM_Sellekni_TimerTimer()
{
    Arreter_Timer(CSCS_GSM_Sellekni_Timer);
    Sans_Fuite(Operateur_Sellekni, [&] { Envoyer_Requette_Credit(Operateur_Sellekni); });
}

// ----- Wait step: the WAIT entry is over ------------------------------------------------------------

void TExecution_Form::Wait_Ooredoo_TimerTimer()
{
    Enregistrer_Trafic(QStringLiteral("Wait_Ooredoo_TimerTimer"), Operateur_Ooredoo);
    Arreter_Timer(Wait_Ooredoo_Timer);
    Sans_Fuite(Operateur_Ooredoo, [&] { Lancer_Operation_Suivante(Operateur_Ooredoo); });
}
void TExecution_Form::Wait_Mobilis_TimerTimer()
{
    Enregistrer_Trafic(QStringLiteral("Wait_Mobilis_TimerTimer"), Operateur_Mobilis);
    Arreter_Timer(Wait_Mobilis_Timer);
    Affichage().Afficher_Attente(Operateur_Mobilis, QStringLiteral("Prèt à envoyer"));
    Ligne(Operateur_Mobilis).Etat_Ligne = Etat_Repos;
    Sans_Fuite(Operateur_Mobilis, [&] { Lancer_Operation_Suivante(Operateur_Mobilis); });
}
void TExecution_Form::Wait_Djezzy_TimerTimer()
{
    Enregistrer_Trafic(QStringLiteral("Wait_Djezzy_TimerTimer"), Operateur_Djezzy);
    Arreter_Timer(Wait_Djezzy_Timer);
    Sans_Fuite(Operateur_Djezzy, [&] { Lancer_Operation_Suivante(Operateur_Djezzy); });
}
void TExecution_Form::Wait_Sellekni_TimerTimer()
{
    Enregistrer_Trafic(QStringLiteral("Wait_Sellekni_TimerTimer"), Operateur_Sellekni);
    Arreter_Timer(Wait_Sellekni_Timer);
    Sans_Fuite(Operateur_Sellekni, [&] { Lancer_Operation_Suivante(Operateur_Sellekni); });
}

// ----- Wait for a Mobilis SMS: the phone software's service is stopped ------------------------------

void TExecution_Form::AttenteReponse_MobilisTimerTimer()
{
    if (!PC_Suite_Disponible)
        return;
    Arreter_Timer(AttenteReponse_MobilisTimer);
    if (FLiens.Arreter_Service_PC_Suite)
        FLiens.Arreter_Service_PC_Suite();
}

void TExecution_Form::Attente_Activation_Djezzy_TimerTimer()
{
    // No answer to the activation message: the line does not wait for ever.
    Sans_Fuite(Operateur_Djezzy, [this] {
        Enregistrer_Trafic(QStringLiteral("Aucune réponse au message d'activation"), Operateur_Djezzy);
        Rendre_Ligne_Activation_Djezzy();
    });
}

// ----- Port care: devices gone and back ------------------------------------------------------------

void TExecution_Form::Veille_Appareils_TimerTimer()
{
    for (int Op : Operateurs_Lignes)
        Sans_Fuite(Op, [&] { Veiller_Appareil(Op); });
}

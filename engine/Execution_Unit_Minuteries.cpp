// Timer handlers of the engine. The timers exist with their intervals and are connected
// to these slots; each handler is empty until the timer's work is written.
#include "engine/Execution_Unit.h"

void TExecution_Form::Attente_Ooredoo_TimerTimer() {}
void TExecution_Form::Attente_Mobilis_TimerTimer() {}
void TExecution_Form::Attente_Djezzy_TimerTimer() {}
void TExecution_Form::Attente_Sellekni_TimerTimer() {}

void TExecution_Form::Attente_Ooredoo_Credit_TimerTimer() {}
void TExecution_Form::Attente_Mobilis_Credit_TimerTimer() {}
void TExecution_Form::Attente_Djezzy_Credit_TimerTimer() {}
void TExecution_Form::Attente_Sellekni_Credit_TimerTimer() {}

void TExecution_Form::PING_Ooredoo_TimerTimer() {}
void TExecution_Form::PING_Mobilis_TimerTimer() {}
void TExecution_Form::PING_Djezzy_TimerTimer() {}
void TExecution_Form::PING_Sellekni_TimerTimer() {}

void TExecution_Form::CSCS_GSM_Ooredoo_TimerTimer() {}
void TExecution_Form::CSCS_GSM_Mobilis_TimerTimer() {}
void TExecution_Form::CSCS_GSM_Djezzy_TimerTimer() {}
void TExecution_Form::CSCS_GSM_Sellekni_TimerTimer() {}

void TExecution_Form::Wait_Ooredoo_TimerTimer() {}
void TExecution_Form::Wait_Mobilis_TimerTimer() {}
void TExecution_Form::Wait_Djezzy_TimerTimer() {}
void TExecution_Form::Wait_Sellekni_TimerTimer() {}

void TExecution_Form::AttenteReponse_MobilisTimerTimer() {}

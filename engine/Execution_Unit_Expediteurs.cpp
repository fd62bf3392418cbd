// The senders of the lines: each takes the head of its line's waiting list and writes
// its request (Envoyer_La_Requette and the line advance call them). Empty until the
// requests are written: the entries wait in their lists.
#include "engine/Execution_Unit.h"

void TExecution_Form::Envoyer_la_requette_Ooredoo() {}

void TExecution_Form::Envoyer_la_requette_Mobilis() {}

void TExecution_Form::Envoyer_la_requette_Djezzy() {}

void TExecution_Form::Envoyer_la_requette_Sellekni() {}

// Receive handlers of the line ports: every chunk of bytes a port reads arrives here
// (through the handler the engine gives each port). Empty until the reply assembly and
// dispatch are written: what arrives is dropped.
#include "engine/Execution_Unit.h"

void TExecution_Form::Ooredoo_EnvoiTriggerAvail(const QByteArray &) {}

void TExecution_Form::Mobilis_EnvoiTriggerAvail(const QByteArray &) {}

void TExecution_Form::Djezzy_EnvoiTriggerAvail(const QByteArray &) {}

void TExecution_Form::Sellekni_EnvoiTriggerAvail(const QByteArray &) {}

void TExecution_Form::Djezzy_ActivationTriggerAvail(const QByteArray &) {}

#pragma once
// The SIM activation as the program runs it: the wizard wired to the engine's lines and
// to the contract window, and the windows' openings for the main window's menus.

class TActivation_Form;
class TExecution_Form;
class TImpression_Contrat_Form;

// Wires Assistant to Moteur's lines and to Contrat; the engine's acceptances of the
// Djezzy (shown modally) and Mobilis activation messages show Contrat.
void Brancher_Activation(TActivation_Form *Assistant, TExecution_Form *Moteur, TImpression_Contrat_Form *Contrat);

// The main window's menu entries: the wizard on its first page (wired to the running
// engine and the shared contract window), and the contract window as it was left.
void Ouvrir_Assistant_Activation();
void Ouvrir_Impression_Contrat();

#pragma once
// The one place every message box and yes/no question of the system goes through.
// Tests install a scripted answerer in place of the real boxes.

#include <QList>
#include <QString>
#include <functional>

enum class Genre_Dialogue {
    Information,        // ShowMessage and information boxes
    Avertissement,
    Erreur,
    Question,           // standard Yes/No confirmation box
    Confirmation_Large, // the large yes/no dialog (Demander_Confirmation)
    Texte_Long,         // the long-text viewer
};

enum class Reponse_Dialogue { Ok, Oui, Non, Annuler, Fermer };

struct Demande_Dialogue {
    Genre_Dialogue Genre = Genre_Dialogue::Information;
    QString Titre;
    QString Texte;
    QList<Reponse_Dialogue> Boutons{Reponse_Dialogue::Ok};
    Reponse_Dialogue Defaut = Reponse_Dialogue::Ok;
};

using Repondeur_Dialogue = std::function<Reponse_Dialogue(const Demande_Dialogue &)>;

// Installs a replacement for the real dialogs (tests); an empty function restores them.
void Definir_Repondeur_Dialogue(Repondeur_Dialogue Repondeur);
bool Repondeur_Dialogue_Installe();

// Shows the request. Presentateur, when given, is the window of the caller's own
// that shows it for real (the large confirmation, the long-text viewer); otherwise a
// standard box is used. Without a graphical application the default answer is given.
Reponse_Dialogue Afficher_Dialogue(const Demande_Dialogue &Demande,
                                   const std::function<Reponse_Dialogue()> &Presentateur = {});

// ShowMessage: text in a box with an OK button.
void Afficher_Message(const QString &Texte);
void Afficher_Avertissement(const QString &Texte, const QString &Titre = QString());
void Afficher_Erreur(const QString &Texte, const QString &Titre = QString());
// Runs Corps, a handler of the event loop; an error it raises is shown as the default error
// box shows it (the server's message), never let through, and false returned.
bool Executer_Ou_Afficher(const std::function<void()> &Corps);
// Standard Yes/No box; true for Yes.
bool Demander_Oui_Non(const QString &Texte, const QString &Titre = QString(), bool Oui_Par_Defaut = true,
                      Genre_Dialogue Genre = Genre_Dialogue::Question);

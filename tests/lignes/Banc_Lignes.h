/*
 * An engine subclass, Moteur_Lignes, overrides every operator's parser entry point and every
 * line's read handler. Each override first records what it was given and then either acts as a
 * minimal parser or hands over to TExecution_Form. The Banc_Lignes fixture builds a fresh engine
 * on each SetUp: it sets the lines' prefixes, PINs and balance codes first, then numbers each
 * port, loads the main list and binds the display. Its helpers queue sales, load modem scenarios
 * and wait on conditions while the event loop keeps running, so the serial replies can arrive.
 */
#pragma once
// Lines at work: an engine with its real senders, reception and outcomes, on simulated
// modems through real serial ports, over the suite's database and the main list. Its
// parsers are the tests' own minimal ones (or the engine's defaults): they record every
// reply that reaches them and act as an operator's parser would.

#include "engine/Horloge_Moteur.h"
#include "moteur/Banc_Moteur.h"

#include <QSqlQuery>
#include <QTest>

// Readable texts in the failure messages.
inline void PrintTo(const QString &S, std::ostream *Os) { *Os << '"' << S.toStdString() << '"'; }
inline void PrintTo(const QStringList &L, std::ostream *Os) { *Os << L.join(QStringLiteral(" | ")).toStdString(); }

// One sale on each line: its mode and the number or card it goes to.
struct Vente_Ligne {
    const char *Nom;
    int Op, Mode;
    const char *Numero;
};
// One row per operator; the Sellekni row is a card recharge whose target is a 15-digit card
// number, while the other three are transfers to a phone number.
inline const Vente_Ligne Ventes_Par_Ligne[] = {
    {"Djezzy", Operateur_Djezzy, Mode_Transfert, "0770123456"},
    {"Ooredoo", Operateur_Ooredoo, Mode_Transfert, "0550123456"},
    {"Mobilis", Operateur_Mobilis, Mode_Transfert, "0660123456"},
    {"Sellekni", Operateur_Sellekni, Mode_Recharge_Sellekni, "123456789012345"},
};

// One reply as it reached a parser: the overriding method's name, the line it came from, and the
// reply's text.
struct Reponse_Recue {
    QString Parseur;
    int Operateur;
    QString Texte;
};

class Moteur_Lignes : public TExecution_Form {
public:
    // Appended in arrival order by every parser override, in both minimal and default mode, so
    // Parseurs() lists the parsers in the order they were reached.
    QList<Reponse_Recue> Recues;
    // Every byte each line's handler was given, in order: what crossed the terminal.
    QMap<int, QByteArray> Lus;
    // False: the engine's default parsers read the replies.
    bool Parseur_Minimal = true;

    // The activation messages without their seconds of pause between writes.
    Moteur_Lignes()
    {
        // An interval of zero lets these timers fire on the next pass of the event loop instead of
        // after the usual pause.
        Pause_Activation_Djezzy_Timer->setInterval(0);
        Pause_Activation_Mobilis_Timer->setInterval(0);
    }

    QStringList Parseurs() const
    {
        QStringList L;
        for (const Reponse_Recue &R : Recues)
            L << R.Parseur;
        return L;
    }

    // Operation dialogues: the confirmation menu is answered (its cancel option when the
    // clerk cancelled), "EFFECTUE" is success, "ANNULE" failure, "OK" ignored, anything
    // else doubtful.
    void Operation(const char *Parseur, int Op, const Reponse_Modem &Recue, bool Annulation)
    {
        const QString &R = Recue.Texte;
        Recues << Reponse_Recue{QString::fromLatin1(Parseur), Op, R};
        Ajouter_ValeurChamp(Op, R);
        // The menu test must come first: a menu line such as "2 POUR ANNULER" also contains
        // "ANNULE" and would otherwise be taken as a failure. The option number is read from the
        // text next to the chosen phrase, and the wait timer is restarted because another reply is
        // now awaited.
        if (R.contains(QLatin1String("POUR CONFIRMER"))) {
            Envoyer_Reponse(Op, Get_Numero_Option(Annulation ? QStringLiteral("POUR ANNULER") : QStringLiteral("POUR CONFIRMER"), R));
            Relancer_Timer(Timer_Attente(Op));
        } else if (R.contains(QLatin1String("ANNULE"))) {
            procedure_Echec(Op, QStringLiteral("OPÉRATION ANNULÉE PAR L'UTILISATEUR"));
            Lancer_Operation_Suivante(Op);
        } else if (R.contains(QLatin1String("EFFECTUE"))) {
            procedure_Succes(Op, R);
            Lancer_Operation_Suivante(Op);
        } else if (!R.contains(QLatin1String("OK"))) {
            procedure_Doute(Op, R);
            Lancer_Operation_Suivante(Op);
        }
    }

    // Balance chain: a "SOLDE" reply asks the signal as the parsers do; the signal and
    // battery answers go to the engine's defaults.
    template <typename Defaut>
    void Consultation(const char *Parseur, int Op, const Reponse_Modem &R, Defaut Par_Defaut)
    {
        Recues << Reponse_Recue{QString::fromLatin1(Parseur), Op, R.Texte};
        // Only in minimal mode; with Parseur_Minimal false every reply goes to the engine's
        // default. The last command is set before it is sent, so the signal reply that follows is
        // matched against AT+CSQ.
        if (Parseur_Minimal && R.Texte.contains(QLatin1String("SOLDE"))) {
            Arreter_Timer(Timer_Attente_Credit(Op));
            Ligne(Op).Derniere_Commande = QStringLiteral("AT+CSQ");
            Envoyer_Commande_AT(Ligne(Op).Derniere_Commande, Op);
            return;
        }
        Par_Defaut();
    }

// The string #Nom is the name stored in Recues, so the names Parseurs() returns are the overridden
// methods' own names.
#define BANC_OPERATION(Nom, Op, Annulation)                                                                             \
    void Nom(const Reponse_Modem &R) override                                                                           \
    {                                                                                                                   \
        if (Parseur_Minimal)                                                                                            \
            Operation(#Nom, Op, R, Annulation);                                                                         \
        else {                                                                                                          \
            Recues << Reponse_Recue{QStringLiteral(#Nom), Op, R.Texte};                                                 \
            TExecution_Form::Nom(R);                                                                                    \
        }                                                                                                               \
    }
    BANC_OPERATION(Effectuer_Flexy_Traitement_Djezzy, Operateur_Djezzy, false)
    BANC_OPERATION(Annuler_Flexy_Traitement_Djezzy, Operateur_Djezzy, true)
    BANC_OPERATION(Effectuer_Thematique_Traitement_Djezzy, Operateur_Djezzy, false)
    BANC_OPERATION(Annuler_Thematique_Traitement_Djezzy, Operateur_Djezzy, true)
    BANC_OPERATION(Effectuer_Flexy_Traitement_Ooredoo, Operateur_Ooredoo, false)
    BANC_OPERATION(Annuler_Flexy_Traitement_Ooredoo, Operateur_Ooredoo, true)
    BANC_OPERATION(Effectuer_Thematique_Traitement_Ooredoo, Operateur_Ooredoo, false)
    BANC_OPERATION(Annuler_Thematique_Traitement_Ooredoo, Operateur_Ooredoo, true)
    BANC_OPERATION(Effectuer_Flexy_Traitement_Mobilis, Operateur_Mobilis, false)
    BANC_OPERATION(Annuler_Flexy_Traitement_Mobilis, Operateur_Mobilis, true)
    BANC_OPERATION(Effectuer_Thematique_Traitement_Sellekni, Operateur_Sellekni, false)
    BANC_OPERATION(Annuler_Thematique_Traitement_Sellekni, Operateur_Sellekni, true)
    BANC_OPERATION(Recharge_Traitement_Sellekni, Operateur_Sellekni, false)
#undef BANC_OPERATION

    void Consultation_Traitement_Djezzy(const Reponse_Modem &R) override
    {
        // The lambda captures R by reference; it runs only inside Consultation, while R is still
        // in scope.
        Consultation("Consultation_Traitement_Djezzy", Operateur_Djezzy, R, [&] { TExecution_Form::Consultation_Traitement_Djezzy(R); });
    }
    void Consultation_Traitement_Ooredoo(const Reponse_Modem &R) override
    {
        Consultation("Consultation_Traitement_Ooredoo", Operateur_Ooredoo, R, [&] { TExecution_Form::Consultation_Traitement_Ooredoo(R); });
    }
    void Consultation_Traitement_Mobilis(const Reponse_Modem &R) override
    {
        Consultation("Consultation_Traitement_Mobilis", Operateur_Mobilis, R, [&] { TExecution_Form::Consultation_Traitement_Mobilis(R); });
    }
    void Consultation_Traitement_Sellekni(const Reponse_Modem &R) override
    {
        Consultation("Consultation_Traitement_Sellekni", Operateur_Sellekni, R, [&] { TExecution_Form::Consultation_Traitement_Sellekni(R); });
    }
    void Convert_Bonus_Traitement_Ooredoo(const Reponse_Modem &R) override
    {
        // Recorded, then always handed to the engine's own parser, whatever Parseur_Minimal says.
        Recues << Reponse_Recue{QStringLiteral("Convert_Bonus_Traitement_Ooredoo"), Operateur_Ooredoo, R.Texte};
        TExecution_Form::Convert_Bonus_Traitement_Ooredoo(R);
    }

// The bytes are appended before the base handler runs, so Lus[Op] holds everything the handler
// received even if the handler consumes or drops it.
#define BANC_LECTURE(Nom, Op)                                                                                           \
    void Nom(const QByteArray &O) override                                                                              \
    {                                                                                                                   \
        Lus[Op] += O;                                                                                                   \
        TExecution_Form::Nom(O);                                                                                        \
    }
    BANC_LECTURE(Ooredoo_EnvoiTriggerAvail, Operateur_Ooredoo)
    BANC_LECTURE(Mobilis_EnvoiTriggerAvail, Operateur_Mobilis)
    BANC_LECTURE(Djezzy_EnvoiTriggerAvail, Operateur_Djezzy)
    BANC_LECTURE(Sellekni_EnvoiTriggerAvail, Operateur_Sellekni)
#undef BANC_LECTURE

};

class Banc_Lignes : public Banc_Moteur {
protected:
    std::unique_ptr<Moteur_Lignes> M;

    void SetUp() override
    {
        Banc_Moteur::SetUp();
        // These values are set before Creer_Moteur so that the engine it builds sees them.
        // Expected commands are built from them: for example, a Djezzy sale of 500 to 0770123456
        // becomes "*760*0770123456*500*38162#".
        Prefixe_Flexy_Djezzy = QStringLiteral("*760*");
        Prefixe_Facture_Djezzy = QStringLiteral("*761*");
        Prefixe_Flexy_Ooredoo = QStringLiteral("*580*");
        Prefixe_Flexy_Mobilis = QStringLiteral("*630*");
        Prefixe_Facture_Mobilis = QStringLiteral("*633*");
        Pin_Djezzy = QStringLiteral("38162");
        Pin_Ooredoo = QStringLiteral("9157");
        Pin_Mobilis = QStringLiteral("4455");
        Pin_Sellekni = QStringLiteral("7321");
        Code_Credit_Djezzy = QStringLiteral("*710#");
        Code_Credit_Ooredoo = QStringLiteral("*200*9157#");
        Code_Credit_Mobilis = QStringLiteral("*632*01*4455#");
        Code_Credit_Sellekni = QStringLiteral("*222#");
        EnvBonusDjezzy = false;
        Creer_Moteur();
    }

    void TearDown() override
    {
        // The engine is destroyed before the base fixture tears down what it relies on.
        M.reset();
        Banc_Moteur::TearDown();
    }

    void Creer_Moteur()
    {
        // The old engine is destroyed before the new one is made, so two engines never exist at
        // once on the same lines.
        M.reset();
        M = std::make_unique<Moteur_Lignes>();
        // Each line's port takes its operator value as its number.
        for (int Op : Operateurs_Lignes)
            M->Port_Ligne(Op)->Set_ComNumber(Op);
        // The list is loaded before it is handed to the engine.
        Charger_Liste();
        M->Definir_Liste_Transferts(&Liste);
        M->Definir_Affichage(Affichage);
    }
    // Where the engines made here show what they show (none: nowhere).
    TAffichage_Moteur *Affichage = nullptr;

    void Scenario(int Op, const QString &Texte)
    {
        Scenario_Modem S;
        QString Erreur;
        // A failed ASSERT here returns only from Scenario and not from the calling test; a
        // scenario that fails to parse leaves the modem's scenario unchanged.
        ASSERT_TRUE(Lire_Scenario(Texte, S, &Erreur)) << Erreur.toStdString();
        Modems[Op]->Definir_Scenario(S);
    }

    // A transaction row (stored failed, shown waiting) and its entry at the end of the list.
    int Mettre_En_File(int Op, int Mode, const QString &Numero, int Montant, int Reponse = 0)
    {
        // Id starts at 0 and is returned as Ajouter_A_LAffichage leaves it; the same Id is passed
        // on to Inserer_Requette_Flexy.
        int Id = 0;
        M->Ajouter_A_LAffichage(Op, Mode, 1, Id, QString(), Numero, Montant, 0, Reponse, QString());
        M->Inserer_Requette_Flexy(Op, Mode, Id, Numero, Montant, Horloge_Moteur::Maintenant(), Reponse, QString());
        return Id;
    }

    // QTest::qWaitFor keeps processing events until the condition holds or Ms have passed, and
    // returns false on timeout.
    bool Attendre(const std::function<bool()> &Condition, int Ms = Attente_Max_Ms) { return QTest::qWaitFor(Condition, Ms); }
    // Waits until the engine's handler of the line has read these bytes.
    bool Attendre_Lu(int Op, const QByteArray &Octets) { return Attendre([&] { return M->Lus[Op].contains(Octets); }); }
    // The check uses >=, so commands received before the call also count toward Nombre.
    bool Attendre_Commandes(int Op, int Nombre) { return Attendre([&] { return Modems[Op]->Commandes_Recues().size() >= Nombre; }); }
    QString Derniere_Commande_Recue(int Op) const
    {
        const QStringList &C = Modems.at(Op)->Commandes_Recues();
        // Returns an empty string when the modem has received nothing yet.
        return C.isEmpty() ? QString() : C.last();
    }

    QVariant Valeur_Liste(int Id, const char *Champ) const
    {
        const int L = Liste.Chercher_Ligne(QStringLiteral("Transfert_ID"), Id);
        // Returns a null QVariant when no row has this Transfert_ID, so a caller's toInt() reads
        // 0.
        return L < 0 ? QVariant() : Liste.Valeur(L, QLatin1String(Champ));
    }
    static QString Echange(int Id) { return Ligne_Stockee(Id).value(QStringLiteral("EchangeOp")).toString(); }
    // The text is followed by CR LF and then a rule of 56 dashes.
    static QString Entree_Echange(const QString &Texte) { return Texte + QStringLiteral("\r\n") + QString(56, u'-'); }
};

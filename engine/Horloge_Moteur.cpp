#include "engine/Horloge_Moteur.h"

namespace Horloge_Moteur {
namespace {
Source_Temps &Source()
{
    static Source_Temps S;
    return S;
}
} // namespace

QDateTime Maintenant()
{
    const Source_Temps &S = Source();
    return S ? S() : QDateTime::currentDateTime();
}

void Remplacer(Source_Temps Source_Nouvelle) { Source() = std::move(Source_Nouvelle); }

Horloge_Fixe::Horloge_Fixe(const QDateTime &Depart)
    : FMoment(Depart)
{
    Remplacer([this] { return FMoment; });
}

Horloge_Fixe::~Horloge_Fixe() { Remplacer({}); }

} // namespace Horloge_Moteur

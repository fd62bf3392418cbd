// The update archive reader on any bytes: never crashes, never unpacks past the cap,
// and every member it accepts has a name that stays below the update folder.
#include "common/Archive_Mise_A_Jour.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Donnees, size_t Taille)
{
    const QByteArray Octets(reinterpret_cast<const char *>(Donnees), qsizetype(Taille));
    const Lecture_Archive L = Lire_Archive_Mise_A_Jour(Octets, 1 << 20);
    for (const Membre_Archive &M : L.Membres) {
        if (M.Contenu.size() > (1 << 20) || M.Nom.isEmpty() || M.Nom.contains(u'/') || M.Nom == QLatin1String("..")
            || M.Dossier.startsWith(u'/') || M.Dossier.split(u'/').contains(QStringLiteral("..")))
            std::abort();
    }
    // What the writer makes, the reader reads back whole.
    if (L.Valide()) {
        const Lecture_Archive Relue = Lire_Archive_Mise_A_Jour(Ecrire_Archive_Mise_A_Jour(L.Membres), 1 << 20);
        if (!Relue.Valide() || Relue.Membres.size() != L.Membres.size())
            std::abort();
        for (qsizetype I = 0; I < L.Membres.size(); ++I)
            if (Relue.Membres[I].Contenu != L.Membres[I].Contenu || Relue.Membres[I].Chemin_Relatif() != L.Membres[I].Chemin_Relatif())
                std::abort();
    }
    return 0;
}

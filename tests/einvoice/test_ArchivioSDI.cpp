/*
 * Checks the folder paths of the SDI archive as plain strings, with no database or disk access.
 * The base folder comes first; the three path functions then append a subfolder chosen by an
 * index.
 */
#include "einvoice/ArchivioSDI.h"

#include <gtest/gtest.h>

namespace {

TEST(ArchivioSDI, BaseDellAzienda)
{
    // With the flag false the last argument has no effect: "/x" does not show up in the result.
    EXPECT_EQ(BaseArchivioSDI(QStringLiteral("/dati/DIM"), QStringLiteral("DIM"), false, QStringLiteral("/x")),
              QStringLiteral("/dati/DIM/SDI_FILES/DIM"));
    // With the flag true the given path replaces the default one: <azienda> becomes DIM and the
    // closing slash is dropped.
    EXPECT_EQ(BaseArchivioSDI(QStringLiteral("/dati/DIM"),
                              QStringLiteral("DIM"),
                              true,
                              QStringLiteral("/srv/sdi/<azienda>/")),
              QStringLiteral("/srv/sdi/DIM"));
}

TEST(ArchivioSDI, CartellePerIndice)
{
    const QString b = QStringLiteral("/srv/sdi/DIM");
    struct Caso
    {
        int indice;
        const char *uscita, *ricezione, *importati;
    };
    // Outgoing falls back to the base itself, while the two incoming paths are empty for 0 and 6.
    const Caso casi[] = {
        {0, "/srv/sdi/DIM", "", ""},
        {1, "/srv/sdi/DIM/OUT_FAT/DaFirmare", "/srv/sdi/DIM/IN_FAT/DaElaborare", "/srv/sdi/DIM/IN_FAT/DaConservare"},
        {2,
         "/srv/sdi/DIM/OUT_FAT/DaInviare",
         "/srv/sdi/DIM/IN_FAT/DaElaborareMagazzino",
         "/srv/sdi/DIM/IN_FAT/DaElaborareMagazzino"},
        {3, "/srv/sdi/DIM", "/srv/sdi/DIM/IN_FAT/DaElaborarePrimaNota", "/srv/sdi/DIM/IN_FAT/DaElaborarePrimaNota"},
        {5, "/srv/sdi/DIM", "/srv/sdi/DIM/IN_FAT/ElaboratePrimaNota", "/srv/sdi/DIM/IN_FAT/ElaboratePrimaNota"},
        {6, "/srv/sdi/DIM", "", ""},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.indice);
        EXPECT_EQ(GetPathArchivioSDI(b, c.indice), QString::fromLatin1(c.uscita));
        EXPECT_EQ(GetPathArchivioSDIRicezione(b, c.indice), QString::fromLatin1(c.ricezione));
        EXPECT_EQ(GetPathArchivioSDIImportati(b, c.indice), QString::fromLatin1(c.importati));
    }
}

} // namespace

#include "core/LibreriaDinamica.h"
#include "core/LibreriaXml.h"
#include "core/Rete.h"

#include <gtest/gtest.h>

namespace {

using Funzione = int (*)(const char *);

TEST(LibreriaDinamica, AMissingFileOrSymbolLeavesItIncompleteWithoutACrash)
{
    Funzione f = reinterpret_cast<Funzione>(1);
    LibreriaDinamica assente("libcorvella_inesistente.so.7");
    assente.prendi(f, "puts");
    EXPECT_EQ(f, nullptr);
    EXPECT_FALSE(assente.completa());
    EXPECT_TRUE(LibreriaDinamica::messaggioMancante("libcorvella_inesistente.so.7")
                    .startsWith(QStringLiteral("Libreria libcorvella_inesistente.so.7 non disponibile")));

    LibreriaDinamica c("libc.so.6");
    c.prendi(f, "puts");
    EXPECT_NE(f, nullptr);
    EXPECT_TRUE(c.completa());
    Funzione manca = nullptr;
    c.prendi(manca, "corvella_funzione_inesistente");
    EXPECT_EQ(manca, nullptr);
    EXPECT_FALSE(c.completa());
}

struct TabellaProva
{
    Funzione puts;
};

// Each loader is its own function, as the libraries' are: the table belongs to its call site.
const TabellaProva *daLibc(int &prese)
{
    return LibreriaDinamica::tabella<TabellaProva>("libc.so.6", [&](LibreriaDinamica &l, TabellaProva &t) {
        ++prese;
        l.prendi(t.puts, "puts");
    });
}

const TabellaProva *daAssente(int &prese)
{
    return LibreriaDinamica::tabella<TabellaProva>("libcorvella_inesistente.so.7",
                                                   [&](LibreriaDinamica &l, TabellaProva &t) {
                                                       ++prese;
                                                       l.prendi(t.puts, "puts");
                                                   });
}

TEST(LibreriaDinamica, ATableIsLoadedOnceAndIsNothingWhenTheLibraryIsMissing)
{
    int prese = 0;
    const TabellaProva *c = daLibc(prese);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->puts, nullptr);
    EXPECT_EQ(daLibc(prese), c);
    EXPECT_EQ(prese, 1);

    int preseAssente = 0;
    EXPECT_EQ(daAssente(preseAssente), nullptr);
    EXPECT_EQ(daAssente(preseAssente), nullptr);
    EXPECT_EQ(preseAssente, 1);
}

TEST(LibreriaDinamica, LibxmlIsFoundWithItsAllocator)
{
    const Xml::Funzioni *x = Xml::funzioni();
    ASSERT_NE(x, nullptr);
    // The free function is read through the library's variable, as its own callers do.
    xmlDoc *d = x->xmlReadMemory("<a>b</a>", 8, nullptr, nullptr, XML_PARSE_NONET);
    ASSERT_NE(d, nullptr);
    xmlChar *t = x->xmlNodeGetContent(x->xmlDocGetRootElement(d));
    EXPECT_STREQ(reinterpret_cast<const char *>(t), "b");
    x->libera(t);
    x->xmlFreeDoc(d);
}

// The network module is opened by its path; a missing file, or a library that is not the module,
// gives the loader's message instead of a crash at the network call.
TEST(LibreriaDinamica, TheNetworkModuleIsFoundAndAMissingOneIsTold)
{
    for (const char *file : {"/nessuna/cartella/corvella_rete.so", "libc.so.6"}) {
        QString motivo;
        EXPECT_EQ(Rete::caricaModulo(QString::fromLatin1(file), &motivo), nullptr) << file;
        EXPECT_EQ(motivo,
                  QStringLiteral("Libreria corvella_rete.so non disponibile: installare il pacchetto che la "
                                 "contiene."))
            << file;
    }
    QString motivo;
    EXPECT_NE(Rete::modulo(&motivo), nullptr) << motivo.toStdString();
}

} // namespace

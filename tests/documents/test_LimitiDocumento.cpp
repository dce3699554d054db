#include "ProvaDocumenti.h"

// What a document refuses rather than store wrong: amounts beyond the currency's range (never
// turned into 0) and row texts their columns cannot hold, each with a message, nothing written.

namespace {

const QString Overflow = QStringLiteral("Errore di OVERFLOW!");

class LimitiDocumento : public ProvaDocumenti
{
protected:
    std::unique_ptr<DocumentoVendita> fattura()
    {
        auto d = documento(QStringLiteral("FATTURA"));
        EXPECT_EQ(d->applicaCausale(QStringLiteral("001")).stato, EsitoCausale::Accettata);
        EXPECT_EQ(d->applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::Accettata);
        return d;
    }
};

TEST_P(LimitiDocumento, ImportiFuoriIntervalloRifiutatiMaiZero)
{
    auto d = fattura();
    ASSERT_TRUE(d->inserisciRiga(riga(QStringLiteral("ART1"), 1, 10)));
    const Valuta totale = d->totali().totaleDocumento;
    ASSERT_FALSE(totale.zero());
    // quantity x price beyond the range: the row is refused, the one there kept as it was.
    const struct
    {
        double quantita;
        double prezzo;
    } casi[] = {{1234567890123456.0, 1}, {1e15, 1}, {2, 9e14}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.quantita);
        avvisi.azzera();
        EXPECT_FALSE(d->inserisciRiga(riga(QStringLiteral("ART2"), c.quantita, c.prezzo)));
        EXPECT_TRUE(avvisi.contiene(Overflow));
        EXPECT_FALSE(d->sostituisciRiga(0, riga(QStringLiteral("ART2"), c.quantita, c.prezzo)));
        ASSERT_EQ(d->righe().size(), 1);
        EXPECT_EQ(d->righe().at(0).importo, Valuta::daIntero(10));
        EXPECT_EQ(d->totali().totaleDocumento, totale);
    }
    // A row within the range whose totals are not: refused by the totals, the row taken out again,
    // appended or put before the one there.
    for (const int posizione : {-1, 0}) {
        SCOPED_TRACE(posizione);
        avvisi.azzera();
        EXPECT_FALSE(d->inserisciRiga(riga(QStringLiteral("ART2"), 1, 922337203685477.0), posizione));
        EXPECT_TRUE(avvisi.contiene(Overflow));
        ASSERT_EQ(d->righe().size(), 1);
        EXPECT_EQ(d->righe().at(0).articolo, QStringLiteral("ART1"));
        EXPECT_EQ(d->totali().totaleDocumento, totale);
    }

    // Rows put in without totals (generation) are refused at the save: nothing stored.
    ASSERT_TRUE(d->inserisciRiga(riga(QStringLiteral("ART2"), 1, 922337203685477.0), -1, true));
    ASSERT_EQ(d->carica(0, QString()), DocumentoVendita::EsitoCaricamento::Nuovo);
    const QStringList prima = istantanea();
    avvisi.azzera();
    EXPECT_FALSE(d->salva());
    EXPECT_TRUE(avvisi.contiene(Overflow));
    EXPECT_EQ(istantanea(), prima);

    d->eliminaRiga(1);
    ASSERT_TRUE(d->salva()) << avvisi.testi().join(u'/').toStdString();
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Totale Documento\" FROM \"Fatture\""), {}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Valuta::daDouble(q.numero(QStringLiteral("Totale Documento"))), totale);
}

// A row text with a NUL, or longer than its column, is refused by the save with the field's own
// message, the same on both engines, for a new document and for a stored one.
TEST_P(LimitiDocumento, TestiDelleRigheControllatiColMessaggioDelCampo)
{
    const struct
    {
        QString testo;
        const char *messaggio;
    } casi[] = {{QStringLiteral("prima") + QChar(0) + QStringLiteral("dopo"),
                 "Il campo \"Descrizione Articolo\" contiene un carattere non ammesso (NUL)"},
                {QString(10000, QLatin1Char('x')),
                 "Il campo \"Descrizione Articolo\" ammette al massimo 255 caratteri"}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.messaggio);
        for (const bool salvata : {false, true}) {
            SCOPED_TRACE(salvata ? "stored" : "new");
            esegui(QStringLiteral("DELETE FROM \"Fatture\""));
            esegui(QStringLiteral("DELETE FROM \"Movimenti Magazzino\""));
            auto d = fattura();
            ASSERT_TRUE(d->inserisciRiga(riga(QStringLiteral("ART1"), 1, 10)));
            ASSERT_EQ(d->carica(0, QString()), DocumentoVendita::EsitoCaricamento::Nuovo);
            if (salvata) {
                ASSERT_TRUE(d->salva());
            }
            RigaDocumento r = riga(QStringLiteral("ART2"), 1, 5);
            r.descrizione = c.testo;
            ASSERT_TRUE(d->inserisciRiga(r));
            const QStringList prima = istantanea();
            avvisi.azzera();
            EXPECT_FALSE(d->salva());
            EXPECT_TRUE(avvisi.testi().join(u'/').contains(QString::fromUtf8(c.messaggio)))
                << avvisi.testi().join(u'/').toStdString();
            EXPECT_FALSE(avvisi.testi().join(u'/').contains(QStringLiteral("non gestito")));
            EXPECT_EQ(istantanea(), prima);
        }
    }
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(LimitiDocumento);

} // namespace

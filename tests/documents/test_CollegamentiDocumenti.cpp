/*
 * Checks how the references held by a document's rows become rows of "Collegamenti Documenti". The
 * parameterised cases need no database: they cut a reference text into number and date tokens,
 * then split the number token into number and series. The fixture's tests pass documents with
 * their rows to Update_Collegamenti_Documenti, or save and delete an invoice, and compare the
 * whole table with the expected links. That comparison relies on SetUp, which empties the table
 * and switches the archiving setting on.
 */
#include "ProvaDocumenti.h"

#include "core/Impostazioni.h"
#include "documents/CollegamentiDocumenti.h"

#include <gtest/gtest.h>

namespace {

// One reference text and what is expected from it: numero is the token as cut, leading blank
// included, while numeroLetto and serie are read out of that token afterwards.
struct CasoRiferimento
{
    const char *nome;
    const char *testo;
    const char *chiave;
    const char *numero; // token
    const char *data;   // token
    qint32 numeroLetto;
    const char *serie;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// CasoRiferimento.
void PrintTo(const CasoRiferimento &c, std::ostream *os)
{
    *os << c.nome;
}

class RiferimentoTest : public testing::TestWithParam<CasoRiferimento>
{};

TEST_P(RiferimentoTest, TokenENumeroSerie)
{
    const CasoRiferimento &c = GetParam();
    // The outputs start from values that no case expects, so an empty result proves that the
    // function cleared them.
    QString numero = QStringLiteral("x");
    QString data = QStringLiteral("x");
    EstraiRiferimentoDocumento(QString::fromUtf8(c.testo), QString::fromUtf8(c.chiave), numero, data);
    EXPECT_EQ(numero, QString::fromUtf8(c.numero));
    EXPECT_EQ(data, QString::fromUtf8(c.data));
    qint32 n = -1;
    QString serie = QStringLiteral("x");
    SeparaNumeroSerie(numero, n, serie);
    EXPECT_EQ(n, c.numeroLetto);
    EXPECT_EQ(serie, QString::fromUtf8(c.serie));
}

// The key is matched without regard to case, as "da d.d.t. n.45" shows. A blank right after the
// key stays in the token, and " 77/B" still reads as 77 and B. 31/02/24 is no calendar date and
// gives an empty date without losing the number 9. "/X" gives number 0 with series X, and
// 99999999999, beyond the 2147483647 that a qint32 can hold, gives 0.
INSTANTIATE_TEST_SUITE_P(
    Righe,
    RiferimentoTest,
    testing::Values(
        CasoRiferimento{
            "DdtConSerieEData", "Da D.d.T. n.123/A del 05/03/24 ", "Da D.d.T. n.", "123/A", "05/03/24", 123, "A"},
        CasoRiferimento{
            "FatturaDopoUnBlank", "RIF.NS.FT. 77/B del 31/12/2023", "RIF.NS.FT.", " 77/B", "31/12/2023", 77, "B"},
        CasoRiferimento{"MinuscoleSenzaData", "da d.d.t. n.45", "Da D.d.T. n.", "45", "", 45, ""},
        CasoRiferimento{"BlankSenzaDel", "Da D.d.T. n.45 consegna parziale", "Da D.d.T. n.", "45", "", 45, ""},
        CasoRiferimento{"DataNonValida", "Da D.d.T. n.9 del 31/02/24", "Da D.d.T. n.", "9", "", 9, ""},
        CasoRiferimento{"BarraIniziale", "Da D.d.T. n./X del 01/01/24", "Da D.d.T. n.", "/X", "01/01/24", 0, "X"},
        CasoRiferimento{"TroppoGrande", "Da D.d.T. n.99999999999", "Da D.d.T. n.", "99999999999", "", 0, ""},
        CasoRiferimento{"NessunaChiave", "Consegna a domicilio", "Da D.d.T. n.", "", "", 0, ""}),
    [](const auto &info) { return std::string(info.param.nome); });

class CollegamentiTest : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        ProvaDocumenti::SetUp();
        // A skip or a fatal failure inside the base SetUp only returns from that function, so it
        // is tested for before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        esegui(QStringLiteral("DELETE FROM \"Collegamenti Documenti\""));
        // With this setting at "0" a save leaves the links alone, so each test starts with it on.
        ASSERT_TRUE(ScriviRiferimentoMemo(db, QStringLiteral("Archiviazione ottica - Enabled"), QStringLiteral("1")));
        // Commitment 8 has a customer's document date; commitment 9 has none.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Impegni da Clienti"),
                                  {{QStringLiteral("Numero"), 8.0},
                                   {QStringLiteral("Serie"), QStringLiteral("I")},
                                   {QStringLiteral("Data doc controp"), QDate(2023, 11, 20)}}));
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Impegni da Clienti"),
                                  {{QStringLiteral("Numero"), 9.0}, {QStringLiteral("Serie"), QStringLiteral("")}}));
    }

    // A reference may be split over the two description fields: "Da D.d.T. n.123/A del" followed
    // by "05/03/24" is still read as one, with its date.
    static RigaDocumento descrittiva(const QString &d1, const QString &d2 = {})
    {
        RigaDocumento r;
        r.articolo = QStringLiteral("-D");
        r.descrizione = d1;
        r.descrizione2 = d2;
        return r;
    }

    // The row names its commitment by type, number and series only. The starting year of the link
    // comes from the commitment's "Data doc controp": 2023 for number 8, and 0 for number 9, which
    // has no date.
    static RigaDocumento daImpegno(qint64 numero, const QString &serie)
    {
        RigaDocumento r = riga(QStringLiteral("ART1"), 1, 10);
        r.tipoOrigine = QStringLiteral("I");
        r.numeroOrigine = numero;
        r.serieOrigine = serie;
        return r;
    }

    // The links stored, as "TipoDoc Anno Numero Serie <- Tipo Anno Numero Serie", sorted.
    QStringList collegamenti()
    {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"Collegamenti Documenti\""), {}));
        QStringList r;
        while (q.next())
            r << QStringLiteral("%1 %2 %3 [%4] <- %5 %6 %7 [%8]")
                     .arg(q.testo(QStringLiteral("TipoDoc")))
                     .arg(q.intero(QStringLiteral("Anno")))
                     .arg(q.intero(QStringLiteral("Numero")))
                     .arg(q.testo(QStringLiteral("Serie")))
                     .arg(q.testo(QStringLiteral("TipoDocPartenza")))
                     .arg(q.intero(QStringLiteral("AnnoPartenza")))
                     .arg(q.intero(QStringLiteral("NumeroPartenza")))
                     .arg(q.testo(QStringLiteral("SeriePartenza")));
        // The query sets no order, so the sort makes the list comparable. Expected lists must
        // follow the same string order, with "D 0 45" before "D 2024 123".
        r.sort();
        return r;
    }
};

TEST_P(CollegamentiTest, FatturaDifferitaCollegaDdtFattureEImpegniUnaVoltaSola)
{
    const DocumentoDaCollegare fattura{QStringLiteral("FATTURA DIFFERITA"), QDate(2024, 3, 31), 12, QStringLiteral("f")};
    // Eight rows make six links: the plain ART1 row names no origin, and the two rows of
    // commitment 8 meet in one link because the series "i" and "I" count as the same.
    const QList<RigaDocumento> righe{
        descrittiva(QStringLiteral("Da D.d.T. n.123/A del"), QStringLiteral("05/03/24")),
        riga(QStringLiteral("ART1"), 1, 10),
        descrittiva(QStringLiteral("Da D.d.T. n.130 del 07/03/24")),
        descrittiva(QStringLiteral("Da D.d.T. n.45 senza data")),
        descrittiva(QStringLiteral("RIF.NS.FT. 77/b del 31/12/2023")),
        daImpegno(8, QStringLiteral("i")),
        daImpegno(8, QStringLiteral("I")), // a second row of the same commitment
        daImpegno(9, QString()),
    };
    const QStringList attesi{
        QStringLiteral("F 2024 12 [F] <- D 0 45 []"),
        QStringLiteral("F 2024 12 [F] <- D 2024 123 [A]"),
        QStringLiteral("F 2024 12 [F] <- D 2024 130 []"),
        QStringLiteral("F 2024 12 [F] <- F 2023 77 [B]"),
        QStringLiteral("F 2024 12 [F] <- I 0 9 []"),
        QStringLiteral("F 2024 12 [F] <- I 2023 8 [I]"),
    };
    ASSERT_TRUE(Update_Collegamenti_Documenti(db, fattura, righe));
    EXPECT_EQ(collegamenti(), attesi);
    // Saved again: one set of links; saved with fewer rows: only those rows' links.
    ASSERT_TRUE(Update_Collegamenti_Documenti(db, fattura, righe));
    EXPECT_EQ(collegamenti(), attesi);
    // Row 2 is the D.d.T. 130 and entry 2 of the sorted expectations is its link, so one index
    // serves both; reordering either list breaks the pairing.
    ASSERT_TRUE(Update_Collegamenti_Documenti(db, fattura, {righe.at(2)}));
    EXPECT_EQ(collegamenti(), QStringList{attesi.at(2)});

    // Written twice by hand: still one link, and the key refuses a copy behind the writer's back.
    ASSERT_TRUE(AggiungiCollegamentoDocumento(db, fattura, QStringLiteral("D"), 2024, 130, QString()));
    EXPECT_EQ(collegamenti(), QStringList{attesi.at(2)});
    Query copia(db);
    EXPECT_FALSE(copia.esegui(QStringLiteral("INSERT INTO \"Collegamenti Documenti\" (\"TipoDoc\", \"Anno\", "
                                             "\"Numero\", \"Serie\", \"TipoDocPartenza\", \"AnnoPartenza\", "
                                             "\"NumeroPartenza\", \"SeriePartenza\") VALUES ('F', 2024, 12, 'F', "
                                             "'D', 2024, 130, '')"),
                              {}));
}

TEST_P(CollegamentiTest, DdtSoloImpegniAltriTipiSoloCancellazioneImpostazioneSpentaNienteDiNiente)
{
    const QList<RigaDocumento> righe{descrittiva(QStringLiteral("Da D.d.T. n.5 del 01/03/24")),
                                     daImpegno(8, QStringLiteral("I"))};
    const DocumentoDaCollegare ddt{QStringLiteral("DDT"), QDate(2024, 3, 2), 3, QString()};
    // A DDT takes links from its commitment rows alone, so the "Da D.d.T. n.5" in the first row
    // yields nothing.
    ASSERT_TRUE(Update_Collegamenti_Documenti(db, ddt, righe));
    EXPECT_EQ(collegamenti(), QStringList{QStringLiteral("D 2024 3 [] <- I 2023 8 [I]")});

    // An order gets no links: one left under its key goes at its save.
    const DocumentoDaCollegare ordine{QStringLiteral("ORDINE"), QDate(2024, 3, 2), 3, QString()};
    // Written directly, since a save would not create it. The order shares date, number and series
    // with the DDT, so the DDT's link surviving the next save shows that the deletion goes by
    // document type too.
    ASSERT_TRUE(AggiungiCollegamentoDocumento(db, ordine, QStringLiteral("I"), 2023, 8, QStringLiteral("I")));
    ASSERT_EQ(collegamenti().size(), 2);
    ASSERT_TRUE(Update_Collegamenti_Documenti(db, ordine, righe));
    EXPECT_EQ(collegamenti(), QStringList{QStringLiteral("D 2024 3 [] <- I 2023 8 [I]")});

    // A document without a date neither deletes nor adds.
    ASSERT_TRUE(Update_Collegamenti_Documenti(db, {QStringLiteral("DDT"), QDate(), 3, QString()}, {}));
    EXPECT_EQ(collegamenti().size(), 1);

    ASSERT_TRUE(ScriviRiferimentoMemo(db, QStringLiteral("Archiviazione ottica - Enabled"), QStringLiteral("0")));
    // With the setting on, this empty row list would remove the DDT's link; its survival shows
    // that the setting holds back the deletion too.
    ASSERT_TRUE(Update_Collegamenti_Documenti(db, ddt, {}));
    EXPECT_EQ(collegamenti().size(), 1) << "with the setting off a save leaves the links alone";
}

TEST_P(CollegamentiTest, DocumentoSalvatoPortaISuoiCollegamentiEliminatoLiToglie)
{
    auto f = documento(QStringLiteral("FATTURA"));
    ASSERT_EQ(f->applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::Accettata);
    f->testata().data = QDate(2024, 4, 10);
    ASSERT_TRUE(f->inserisciRiga(descrittiva(QStringLiteral("Da D.d.T. n.7/B del 02/04/24"))));
    ASSERT_TRUE(f->inserisciRiga(riga(QStringLiteral("ART1"), 1, 10)));
    ASSERT_EQ(f->carica(0, QString()), DocumentoVendita::EsitoCaricamento::Nuovo);
    ASSERT_TRUE(f->salva()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    const qint64 numero = f->testata().numero;
    EXPECT_EQ(collegamenti(), QStringList{QStringLiteral("F 2024 %1 [] <- D 2024 7 [B]").arg(numero)});
    ASSERT_TRUE(f->salva());
    EXPECT_EQ(collegamenti().size(), 1);

    // The deletion takes the links along even when the setting was switched off meanwhile.
    ASSERT_TRUE(ScriviRiferimentoMemo(db, QStringLiteral("Archiviazione ottica - Enabled"), QStringLiteral("0")));
    ASSERT_TRUE(f->elimina());
    EXPECT_TRUE(collegamenti().isEmpty());
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(CollegamentiTest);

} // namespace

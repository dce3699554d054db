#include "ProvaEvasioneImpegni.h"

#include "core/Formattazione.h"
#include "documents/DocumentiDaImpegni.h"
#include "documents/GenerazioneDocumenti.h"
#include "documents/PianiGenerazione.h"

#include <QDir>

namespace {

// A DDT built from commitments through the generation run: open rows with their open quantity,
// the rows left out, reference rows, the header of the first commitment and the expenses of all.
class DocumentiDaImpegniTest : public ProvaEvasioneImpegni
{
protected:
    void SetUp() override
    {
        ProvaEvasioneImpegni::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        piani = cartella() + QStringLiteral("/piani");
        QDir().mkpath(piani);
        // Commitment 5/A: 10 with 4 fulfilled and discounts 10 and 5; 10 fulfilled in full; a
        // description; a suspended, a to-be-confirmed and a processed row.
        impegno(5, QStringLiteral("A"), {{"ART1", 10}, {"ART2", 10}, {"-D", 0}, {"ART3", 5}, {"ART4", 3}, {"ART1", 2}});
        impegno(6, QString(), {{"ART2", 4}});
        const auto riga = [this](qint64 n, int r, const QString &set, const QVariantList &v) {
            esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET %1 WHERE \"Tipo documento\" = 'I' AND "
                                  "\"Numero\" = %2 AND \"Numero Riga\" = %3")
                       .arg(set)
                       .arg(n)
                       .arg(r),
                   v);
        };
        riga(5, 0, QStringLiteral("\"Quantità Evasa\" = 4, \"1°sconto\" = 10, \"2°sconto\" = 5"), {});
        riga(5, 1, QStringLiteral("\"Quantità Evasa\" = 10"), {});
        riga(5, 3, QStringLiteral("\"Stato rigo ordine\" = 'S'"), {});
        riga(5, 4, QStringLiteral("\"Stato rigo ordine\" = 'D'"), {});
        riga(5, 5, QStringLiteral("\"Stato rigo ordine\" = 'E'"), {});
        esegui(QStringLiteral("UPDATE \"Impegni da Clienti\" SET \"Spese di trasporto\" = 7, \"Numero doc controp\" = "
                              "'AB12', \"Data doc controp\" = ? WHERE \"Numero\" = 6"),
               {QDate(2025, 3, 2)});
        esegui(QStringLiteral("UPDATE \"Impegni da Clienti\" SET \"Spese di trasporto\" = 5 WHERE \"Numero\" = 5"));
        ASSERT_TRUE(ScriviPiano(piani,
                                TipoPiano::FatturaImpegno,
                                {{"31", "", "02/04/2025", "5", "A", "01/03/2025", "001", "", "RIFERIMENTI INTERNI"},
                                 {"31", "", "02/04/2025", "6", "", "01/03/2025", "001", "", "ENTRAMBI RIFERIMENTI"}}));
    }

    EsitoGenerazione genera(DocumentoVendita &d, QList<RigaDocumento> *parziali = nullptr)
    {
        OpzioniGenerazione o;
        o.docGe = ModoDdtImpegno;
        o.docVe = QStringLiteral("DDT");
        o.cartellaPiani = piani;
        o.documento = &d;
        o.righeParziali = parziali;
        return EseguiGenerazione(db, o);
    }

    static QStringList descrivi(const QList<RigaDocumento> &righe)
    {
        QStringList r;
        for (const RigaDocumento &x : righe)
            r << (x.descrittiva() ? x.descrizione
                                  : QStringLiteral("%1 %2 %3 ev%4 %5%6/%7.%8 %9")
                                        .arg(x.articolo)
                                        .arg(x.quantita)
                                        .arg(x.importo.testo(2))
                                        .arg(x.quantitaEvasa)
                                        .arg(x.tipoOrigine)
                                        .arg(x.numeroOrigine)
                                        .arg(x.serieOrigine)
                                        .arg(x.rigaOrigine)
                                        .arg(x.statoRigo.trimmed())
                                        .trimmed());
        return r;
    }

    QString piani;
};

TEST_P(DocumentiDaImpegniTest, RigheAperteRiferimentiETestataDelPrimo)
{
    auto d = documento(QStringLiteral("DDT"));
    const EsitoGenerazione e = genera(*d);
    ASSERT_TRUE(e.pianoLetto);
    EXPECT_TRUE(e.fallimenti.isEmpty()) << e.fallimenti.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(e.titoloCompletamento, QStringLiteral("Generazione D.d.T. da impegni."));
    const TestataDocumento &t = d->documento().testata;
    EXPECT_EQ(t.numero, 31);
    EXPECT_EQ(t.data, QDate(2025, 4, 2));
    EXPECT_EQ(t.causale, QStringLiteral("001"));
    EXPECT_EQ(t.controparte, QStringLiteral("000012"));
    EXPECT_EQ(t.speseTrasporto, Valuta::daIntero(12));
    EXPECT_TRUE(d->nuovo());
    EXPECT_TRUE(d->evasioneImpegni());
    // 6 open of 10 at 10 less 10 % and 5 %: 51.30; the processed row is still open. A row of the
    // document has fulfilled nothing of its own.
    EXPECT_EQ(descrivi(d->righe()),
              (QStringList{QStringLiteral("Impegno n.5/A del 01/03/25"),
                           QStringLiteral("ART1 6 51.30 ev0 I5/A.0"),
                           QStringLiteral("Articolo -D"),
                           QStringLiteral("ART1 2 20.00 ev0 I5/A.5 E"),
                           QStringLiteral("Impegno n.6 del 01/03/25"),
                           QStringLiteral("V.Rif.AB12 del 02/03/25"),
                           QStringLiteral("ART2 4 40.00 ev0 I6/.0")}));
    // The descriptive row names its commitment row too.
    EXPECT_EQ(d->righe().at(2).numeroOrigine, 5);
    EXPECT_EQ(d->righe().at(2).rigaOrigine, 2);
    // Nothing is written while the document is built.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Documenti di trasporto")), 0);

    ASSERT_TRUE(d->salva()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(evasa(5, QStringLiteral("A"), 0).toDouble(), 10);
    EXPECT_EQ(evasa(5, QStringLiteral("A"), 5).toDouble(), 2);
    EXPECT_EQ(evasa(6, QString(), 0).toDouble(), 4);
}

// The DDT's invoicing state is its own causal's, whatever state the commitments hold.
TEST_P(DocumentiDaImpegniTest, StatoDelDdtDallaSuaCausale)
{
    esegui(QStringLiteral("UPDATE \"Impegni da Clienti\" SET \"Emessa fattura\" = 2"));
    esegui(QStringLiteral("UPDATE \"Causali di Magazzino\" SET \"Tipo ddt\" = 1 WHERE \"Codice Causale\" = '001'"));
    auto d = documento(QStringLiteral("DDT"));
    ASSERT_TRUE(genera(*d).pianoLetto);
    EXPECT_EQ(d->documento().testata.emessaFattura, 0) << "Da fatturare";
    ASSERT_TRUE(d->salva()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(NumNullToZero(valoreDi(db,
                                     QStringLiteral("Documenti di trasporto"),
                                     QStringLiteral("Emessa fattura"),
                                     QStringLiteral("Numero"),
                                     31.0)),
              0);

    // A causal of "Tipo ddt" 0 keeps its DDT out of invoicing, whatever the commitment says.
    esegui(QStringLiteral("DELETE FROM \"Documenti di trasporto\""));
    esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Quantità Evasa\" = 0 WHERE \"Tipo documento\" = 'I'"));
    esegui(QStringLiteral("UPDATE \"Impegni da Clienti\" SET \"Emessa fattura\" = 0"));
    esegui(QStringLiteral("UPDATE \"Causali di Magazzino\" SET \"Tipo ddt\" = 0 WHERE \"Codice Causale\" = '001'"));
    auto n = documento(QStringLiteral("DDT"));
    ASSERT_TRUE(genera(*n).pianoLetto);
    EXPECT_EQ(n->documento().testata.emessaFattura, 2) << "Da non fatturare";
}

// Partial fulfilment: the reference rows and the rows wait outside the document.
TEST_P(DocumentiDaImpegniTest, EvasioneParzialeLasciaLeRigheFuori)
{
    auto d = documento(QStringLiteral("DDT"));
    QList<RigaDocumento> parziali;
    ASSERT_TRUE(genera(*d, &parziali).pianoLetto);
    EXPECT_TRUE(d->righe().isEmpty());
    EXPECT_EQ(parziali.size(), 7);
    // The rows window shows what the commitment row has fulfilled so far.
    EXPECT_EQ(parziali.at(1).quantita, 6);
    EXPECT_EQ(parziali.at(1).quantitaEvasa, 4);
    EXPECT_EQ(d->documento().testata.controparte, QStringLiteral("000012"));
}

// A commitment that is not there adds nothing and is told; a key already used stops the run.
TEST_P(DocumentiDaImpegniTest, ImpegnoMancanteENumeroGiaUsato)
{
    ASSERT_TRUE(ScriviPiano(piani,
                            TipoPiano::FatturaImpegno,
                            {{"31", "", "02/04/2025", "9", "", "01/03/2025", "001", "", "RIFERIMENTI INTERNI"},
                             {"31", "", "02/04/2025", "6", "", "01/03/2025", "001", "", "RIFERIMENTI CONTROPARTE"}}));
    auto d = documento(QStringLiteral("DDT"));
    EsitoGenerazione e = genera(*d);
    EXPECT_EQ(e.fallimenti, QStringList{QStringLiteral("Impegno n. 9 non trovato.")});
    EXPECT_EQ(descrivi(d->righe()),
              (QStringList{QStringLiteral("V.Rif.AB12 del 02/03/25"), QStringLiteral("ART2 4 40.00 ev0 I6/.0")}));
    ASSERT_TRUE(d->salva());

    auto altro = documento(QStringLiteral("DDT"));
    e = genera(*altro);
    EXPECT_EQ(e.fallimenti, QStringList{QStringLiteral("Documento di vendita già esistente.")});
    EXPECT_TRUE(altro->righe().isEmpty());
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(DocumentiDaImpegniTest);

} // namespace

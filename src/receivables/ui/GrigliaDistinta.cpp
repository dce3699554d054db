/*
 * Lays out and fills the twelve bill columns shared by several grids. Columns count from
 * primaColonna, which leaves the caller free columns in front. The order of headings, widths and
 * texts is one agreement between intestazioni, imposta and scrivi: a column moved in one must move
 * in the others.
 */
#include "receivables/ui/GrigliaDistinta.h"

#include "core/Formattazione.h"
#include "controls/ui/StatiForm.h"

#include <QFont>
#include <QHeaderView>
#include <QTableWidget>

namespace GrigliaDistinta {

QStringList intestazioni()
{
    return {QStringLiteral("N.Eff."),
            QStringLiteral("Tipo"),
            QStringLiteral("Cod.Cli."),
            QStringLiteral("Rag. Sociale"),
            QStringLiteral("Banca"),
            QStringLiteral("Agen."),
            QStringLiteral("Des.Banca"),
            QStringLiteral("Des.Agenzia"),
            QStringLiteral("ABI/CAB"),
            QStringLiteral("Scadenza"),
            QStringLiteral("Importo"),
            QStringLiteral("Cambio")};
}

void imposta(QTableWidget *g, int primaColonna)
{
    static const int larghezze[] = {600, 400, 600, 1200, 500, 500, 1200, 1200, 900, 800, 900, 20};
    // Headings the caller already set in front are saved here and put back with the new ones; a
    // missing one becomes empty text.
    QStringList titoli;
    for (int c = 0; c < primaColonna; ++c)
        titoli << (g->horizontalHeaderItem(c) ? g->horizontalHeaderItem(c)->text() : QString());
    g->setColumnCount(primaColonna + 12);
    g->setHorizontalHeaderLabels(titoli + intestazioni());
    // The floor of 14 keeps the last column, just 20 twips wide, visible.
    for (int c = 0; c < 12; ++c)
        g->setColumnWidth(primaColonna + c, qMax(daTwips(larghezze[c]) * 3 / 2, 14)); // a little wider: legible at 1366
    g->verticalHeader()->setVisible(false);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setTabKeyNavigation(false); // Tab leaves the grid, as it leaves the fields
    g->setFont(QFont(QStringLiteral("Liberation Sans Narrow"), g->font().pointSize()));
}

void scrivi(QTableWidget *g, int riga, int primaColonna, const RigaDistinta &r)
{
    // A row whose esiste is false leaves amount and exchange blank instead of showing zeros.
    const QStringList testi{QString::number(r.numeroProgressivo),
                            r.tipoEffetto,
                            r.codiceCliente,
                            r.ragioneSociale,
                            r.banca,
                            r.agenzia,
                            r.descrizioneBanca,
                            r.descrizioneAgenzia,
                            r.abiCab,
                            TestoData(r.scadenza),
                            r.esiste ? FormattaNumero(r.importo.toDouble(), 2) : QString(),
                            r.esiste ? QString::number(r.cambio) : QString()};
    for (int c = 0; c < 12; ++c) {
        auto *it = new QTableWidgetItem(testi.at(c));
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // Numbers, codes and dates are centred, the last two columns go right and names stay left.
        const bool centro = c == 0 || c == 1 || c == 4 || c == 5 || c == 8 || c == 9;
        it->setTextAlignment((c >= 10 ? Qt::AlignRight : centro ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        // The grid takes ownership of the item and deletes the one it replaces, so a row can be
        // rewritten freely.
        g->setItem(riga, primaColonna + c, it);
    }
}

} // namespace GrigliaDistinta

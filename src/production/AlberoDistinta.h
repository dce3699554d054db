#pragma once

#include "core/Valuta.h"

#include <QList>
#include <QPair>
#include <QString>

class DatabaseAzienda;

// One node of a bill's tree: the item at the root, a row of a bill below it.
struct NodoDistinta
{
    int padre = -1; // position of the parent node; -1 for the root
    int livello = 0;
    int rigo = 1; // the row's number in its parent's bill; 1 for the root
    QString codice, descrizione, descrizione2, unita;
    QString tipoComponente; // "S" a node with a bill of its own, "C" a plain component
    QString tipoValorizzazione, tipoScarico;
    double quantita = 1;        // the row quantities multiplied from the root down
    Valuta prezzoUnitario;      // by the valuation kind; a node with children: their rolled-up value
    Valuta costoLavorazione;    // none in this view
    bool figli = false;         // opened into its own bill
    bool nonCodificato = false; // no item of that code

    // The node's value in the bill: the rolled-up value of a node with children, else its
    // quantity by its unit values.
    Valuta valoreTotale() const;
};

// A bill read as a tree, every semi-finished component opened into its own bill, each node
// valued by a valuation kind and the values rolled up to the root: the tree editor's model.
// The bills are read once per build, a level at a time; the item values once per code.
class AlberoDistinta
{
public:
    explicit AlberoDistinta(DatabaseAzienda &db)
        : m_db(db)
    {}

    // Rebuilds the tree of `codice`. A forced kind ("S", "U", "M", "F", a price-list number;
    // for the unload "S", "N", "0") replaces every row's own; empty keeps them. False on a
    // database error or a bill that contains itself (errore() says which; the nodes read up
    // to there stay, valued).
    [[nodiscard]] bool costruisci(const QString &codice,
                                  const QString &valorizzazione = {},
                                  const QString &scarico = {});

    const QList<NodoDistinta> &nodi() const { return m_nodi; }
    // The value of the whole bill for one unit: the root's rolled-up value.
    Valuta valore() const { return m_nodi.isEmpty() ? Valuta() : m_nodi.first().prezzoUnitario; }
    QString errore() const { return m_errore; }

    // "CODE - Description" (first letter upper case, the rest lower case).
    static QString etichetta(const NodoDistinta &nodo);
    // The rows of the node's property list: caption and value, amounts with `decimali`.
    QList<QPair<QString, QString>> proprieta(int nodo, int decimali) const;

    // Rows of a bill beyond this number are not shown.
    static constexpr int MassimoRighe = 5000;
    // A tree that would grow beyond this many nodes stops with a message.
    static constexpr int MassimoNodi = 200000;

private:
    [[nodiscard]] bool valuta();

    DatabaseAzienda &m_db;
    QList<NodoDistinta> m_nodi;
    QString m_errore;
};

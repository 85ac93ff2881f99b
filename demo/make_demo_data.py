#!/usr/bin/env python3
"""Writes the demo's data set: the service-sim fixture folder and the terminal's checks.

Standard library only; the output is the same on every run (its own pseudo-random
generator, no clock), so the files are committed and this script is run again only after
changing it:  python3 demo/make_demo_data.py

Every file is Windows-1252 with LF line ends, as the ticketing service sends it.

    data/service/accounts.txt               the organiser's account
    data/service/events.txt                 the events, in no particular order
    data/service/performances/<event>.txt   each event's performances, not in date order
    data/service/bases/<performance>.txt    each performance's ticket base
    data/terminal/checks.txt                the checks the terminal holds
"""

import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, 'data')

LOGIN = 'theatre.lumiere'
PASSWORD = 'Rideau1884'
VENUE = 'Théâtre Lumière'

# Event id, label (a label may hold ";"), then its performances: id, date and time
# (day, month, year, hour, minute), and the ticket count. The lists are given out of
# order on purpose: the program sorts them.
EVENTS = [
    (1207, 'Les Misérables', [
        (98124, '250120272030', 640),
        (98121, '191220262030', 3200),
        (98123, '311220262100', 410),
        (98122, '201220261500', 380),
        (98125, '050120271600', 290),
    ]),
    (1198, 'Cyrano de Bergerac', [
        (98102, '141120262030', 350),
        (98101, '071120262030', 420),
    ]),
    (1224, 'Zénith : Noël des enfants', [
        (98141, '231220261430', 260),
        (98140, '231220261030', 240),
    ]),
    (1215, "Gala d'hiver; Orchestre & Chœur", [
        (98131, '160120272000', 520),
    ]),
    (1220, 'Été indien — Concert en plein air', [
        (98151, '040920262100', 700),
        (98150, '030920262100', 650),
    ]),
    (1211, 'Ça ira ! Revue musicale', [
        (98111, '281120262030', 300),
        (98112, '281120262030', 120),
    ]),
    (1203, "L'Avare, de Molière", [
        (98106, '101020262030', 330),
        (98105, '031020262030', 310),
        (98107, '171020261500', 180),
    ]),
]

# A performance whose entry carries a room between its date and its id: the operator
# sees only the date.
ROOMS = {98122: 'Grande salle', 98141: 'Petite salle'}

# The terminal comes back from the door of this performance with its checks.
CHECKS_FROM = 98122
CHECK_COUNT = 118
FORWARDED = 83

SURNAMES = [
    'Dupré', 'Lefèvre', 'Bénard', 'Gérard', 'Moreau', 'Lemaître', 'Fournier', 'Müller',
    'Côté', 'Déprez', 'Noël', 'Hébert', 'Lévêque', 'Chevalier', 'Peñaranda', 'Çelik',
    'Bœuf', 'Martin', 'Bernard', 'Thomas', 'Petit', 'Robert', 'Richard', 'Durand',
    'Lefebvre', 'Mercier', 'Dubois', 'Girard', 'Bonnet', 'Roussel', 'Brûlé', 'Aubépine',
    "D'Alembert", 'Lætitia-Roy', 'Ferrière', 'Séverin', 'Périgord', 'Marchais',
]
FIRST_NAMES = [
    'Hélène', 'Zoé', 'Anaïs', 'Jérôme', 'François', 'Noémie', 'Gaël', 'Chloé', 'Léa',
    'Bérénice', 'Clément', 'Benoît', 'Maëlle', 'Loïc', 'Agnès', 'Cécile', 'Thérèse',
    'Raphaël', 'Inès', 'Joël', 'Frédéric', 'Éloïse', 'Ève', 'Aurélien', 'Ségolène',
    'Sébastien', 'Camille', 'Louis', 'Emma', 'Hugo', 'Jeanne', 'Paul', 'Åsa', 'Nuño',
]
PRICES = ['Plein tarif', 'Tarif réduit', 'Abonné', 'Étudiant', 'Moins de 12 ans',
          'Invitation', 'Comité d\'entreprise']
AREAS = [('Orchestre', 'ABCDEFGHJKLMNP', 24), ('Corbeille', 'ABCDE', 18),
         ('Balcon', 'ABCDEF', 22), ('Parterre', 'ABCDEFGH', 20)]


class Generator:
    """A 64-bit linear congruential generator: the same numbers on every machine."""

    def __init__(self, seed):
        self.state = seed

    def below(self, n):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        return (self.state >> 33) % n

    def pick(self, items):
        return items[self.below(len(items))]


def barcode(performance, number):
    """Thirteen figures: the performance, the ticket number and an EAN-13 check figure."""
    body = f'{performance:06d}{number:06d}'
    total = sum(int(d) * (3 if i % 2 else 1) for i, d in enumerate(body))
    return body + str((10 - total % 10) % 10)


def shown_date(when):
    return f'{when[0:2]}/{when[2:4]}/{when[4:8]} {when[8:10]}:{when[10:12]}'


def ticket_base(event_label, performance, when, count, generator):
    lines = [f'ENTETE;{event_label};{VENUE};{shown_date(when)};{count} billets']
    seats = [(area, row, seat) for area, rows, width in AREAS for row in rows
             for seat in range(1, width + 1)]
    for number in range(1, count + 1):
        surname = generator.pick(SURNAMES).upper()
        first = generator.pick(FIRST_NAMES)
        price = generator.pick(PRICES)
        if number <= len(seats):
            area, row, seat = seats[number - 1]
            place = f'{area} {row}{seat}'
        else:
            place = 'Placement libre'
        lines.append(f'{barcode(performance, number)};{surname};{first};{price};{place}')
    return lines


def write(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as out:
        out.write(''.join(line + '\n' for line in lines).encode('cp1252'))


def main():
    if os.path.isdir(DATA):
        shutil.rmtree(DATA)
    service = os.path.join(DATA, 'service')
    generator = Generator(20261219)
    write(os.path.join(service, 'accounts.txt'), [f'{LOGIN};{PASSWORD}'])
    write(os.path.join(service, 'events.txt'), [f'{label};{event}' for event, label, _ in EVENTS])
    for event, label, performances in EVENTS:
        entries = []
        for performance, when, count in performances:
            room = ROOMS.get(performance)
            entries.append(f'{when};{room};{performance}' if room else f'{when};{performance}')
            write(os.path.join(service, 'bases', f'{performance}.txt'),
                  ticket_base(label, performance, when, count, generator))
        write(os.path.join(service, 'performances', f'{event}.txt'), entries)

    # The door scanned CHECK_COUNT tickets of one performance; FORWARDED of them ("0") still
    # have to reach the service, the others ("1") were sent already.
    numbers = sorted({1 + generator.below(380) for _ in range(400)})[:CHECK_COUNT]
    marks = ['0'] * FORWARDED + ['1'] * (CHECK_COUNT - FORWARDED)
    for i in range(len(marks) - 1, 0, -1):
        j = generator.below(i + 1)
        marks[i], marks[j] = marks[j], marks[i]
    write(os.path.join(DATA, 'terminal', 'checks.txt'),
          [f'{barcode(CHECKS_FROM, n)};{mark}' for n, mark in zip(numbers, marks)])


if __name__ == '__main__':
    main()

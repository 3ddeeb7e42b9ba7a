/*
 * Supplies fixed pools of names, handles, places, password words, organisations and streets for
 * making up users. Every function has the same shape, a constant array inside the function and a
 * span over it, so a call copies no text and calls may come in any order. The spans and the texts
 * they show stay valid for the whole run. Lengths are not checked here, yet texts built from these
 * words must fit their fields when a user is encoded. All entries are plain ASCII.
 */
#include "tools/demo/word_lists.h"

namespace kestrum::demo {

using namespace std::string_view_literals;

// These names hold letters only, so none of them counts as garbage in the tests. The longest is
// "Christopher" with 11 characters. James, Thomas, Scott and some others are in LastNames() too,
// so pairing the lists can give "James James".
std::span<const std::string_view> MaleFirstNames() {
    // static keeps the array alive after the return; an ordinary local array would be gone and the
    // span would dangle. The sv suffix stores each length with its text at compile time, so no
    // length has to be counted at run time.
    static constexpr std::string_view kItems[] = {
        "James"sv, "John"sv, "Robert"sv, "Michael"sv, "William"sv, "David"sv, "Richard"sv,
        "Joseph"sv, "Thomas"sv, "Charles"sv, "Christopher"sv, "Daniel"sv, "Matthew"sv,
        "Anthony"sv, "Mark"sv, "Donald"sv, "Steven"sv, "Paul"sv, "Andrew"sv, "Joshua"sv,
        "Kenneth"sv, "Kevin"sv, "Brian"sv, "George"sv, "Timothy"sv, "Ronald"sv, "Edward"sv,
        "Jason"sv, "Jeffrey"sv, "Ryan"sv, "Jacob"sv, "Gary"sv, "Nicholas"sv, "Eric"sv,
        "Jonathan"sv, "Stephen"sv, "Larry"sv, "Justin"sv, "Scott"sv, "Brandon"sv, "Benjamin"sv,
        "Samuel"sv, "Gregory"sv, "Alexander"sv, "Frank"sv, "Patrick"sv, "Raymond"sv, "Jack"sv,
        "Dennis"sv, "Jerry"sv, "Tyler"sv, "Aaron"sv, "Jose"sv, "Adam"sv, "Nathan"sv, "Henry"sv,
        "Douglas"sv, "Zachary"sv, "Peter"sv, "Kyle"sv, "Walter"sv, "Ethan"sv, "Jeremy"sv,
        "Harold"sv, "Keith"sv, "Christian"sv, "Roger"sv, "Noah"sv, "Gerald"sv, "Carl"sv,
        "Terry"sv, "Sean"sv, "Austin"sv, "Arthur"sv, "Lawrence"sv, "Jesse"sv, "Dylan"sv,
        "Bryan"sv, "Joe"sv, "Jordan"sv, "Billy"sv, "Bruce"sv, "Albert"sv, "Willie"sv,
        "Gabriel"sv, "Logan"sv, "Alan"sv, "Juan"sv, "Wayne"sv, "Roy"sv, "Ralph"sv, "Randy"sv,
        "Eugene"sv, "Vincent"sv, "Russell"sv, "Elijah"sv, "Louis"sv, "Bobby"sv, "Philip"sv,
        "Johnny"sv, "Craig"sv, "Darren"sv, "Shane"sv, "Bradley"sv, "Trevor"sv, "Colin"sv,
        "Graham"sv, "Neville"sv, "Barry"sv, "Wade"sv, "Dean"sv, "Glenn"sv,
    };
    // The span takes its size from the array type, so adding or removing a word needs no separate
    // count to be kept in step.
    return kItems;
}

// The longest name here is "Jacqueline" with 10 characters. Some names differ by a single letter,
// such as Sarah and Sara, Ann and Anna, or Teresa and Theresa, so users with similar names can
// turn up without being planted.
std::span<const std::string_view> FemaleFirstNames() {
    // For a draw by position the order is part of the result: a word inserted at the front moves
    // all others up by one, and the same seed then picks other words. A word added at the end
    // still changes the size, and with it any draw scaled to the size.
    static constexpr std::string_view kItems[] = {
        "Mary"sv, "Patricia"sv, "Jennifer"sv, "Linda"sv, "Elizabeth"sv, "Barbara"sv, "Susan"sv,
        "Jessica"sv, "Sarah"sv, "Karen"sv, "Lisa"sv, "Nancy"sv, "Betty"sv, "Margaret"sv,
        "Sandra"sv, "Ashley"sv, "Kimberly"sv, "Emily"sv, "Donna"sv, "Michelle"sv, "Carol"sv,
        "Amanda"sv, "Dorothy"sv, "Melissa"sv, "Deborah"sv, "Stephanie"sv, "Rebecca"sv,
        "Sharon"sv, "Laura"sv, "Cynthia"sv, "Kathleen"sv, "Amy"sv, "Angela"sv, "Shirley"sv,
        "Anna"sv, "Brenda"sv, "Pamela"sv, "Emma"sv, "Nicole"sv, "Helen"sv, "Samantha"sv,
        "Katherine"sv, "Christine"sv, "Debra"sv, "Rachel"sv, "Carolyn"sv, "Janet"sv,
        "Catherine"sv, "Maria"sv, "Heather"sv, "Diane"sv, "Ruth"sv, "Julie"sv, "Olivia"sv,
        "Joyce"sv, "Virginia"sv, "Victoria"sv, "Kelly"sv, "Lauren"sv, "Christina"sv, "Joan"sv,
        "Evelyn"sv, "Judith"sv, "Megan"sv, "Andrea"sv, "Cheryl"sv, "Hannah"sv, "Jacqueline"sv,
        "Martha"sv, "Gloria"sv, "Teresa"sv, "Ann"sv, "Sara"sv, "Madison"sv, "Frances"sv,
        "Kathryn"sv, "Janice"sv, "Jean"sv, "Abigail"sv, "Alice"sv, "Judy"sv, "Sophia"sv,
        "Grace"sv, "Denise"sv, "Amber"sv, "Doris"sv, "Marilyn"sv, "Danielle"sv, "Beverly"sv,
        "Isabella"sv, "Theresa"sv, "Diana"sv, "Natalie"sv, "Brittany"sv, "Charlotte"sv,
        "Marie"sv, "Kayla"sv, "Alexis"sv, "Lori"sv, "Kylie"sv, "Tracey"sv, "Leanne"sv,
        "Narelle"sv, "Bronwyn"sv, "Raelene"sv, "Sheree"sv, "Tania"sv, "Belinda"sv, "Kerry"sv,
        "Joanne"sv,
    };
    // The elements are const, so a caller cannot replace a word that later calls would see as
    // well.
    return kItems;
}

// The longest surname is "Papadopoulos" with 12 characters. With the longest first name and a
// space between them that makes 11 + 1 + 12 = 24 characters, the most a plain pair from these
// lists can reach. A longer entry raises that figure, so the test that encodes a large base should
// be run after adding one.
std::span<const std::string_view> LastNames() {
    // No entry has an apostrophe, hyphen or space; the tests count the first two as garbage in a
    // name. Close spellings are frequent, such as Smith, Smyth and Smit, or Johnson and Johnston.
    static constexpr std::string_view kItems[] = {
        "Smith"sv, "Jones"sv, "Williams"sv, "Brown"sv, "Wilson"sv, "Taylor"sv, "Johnson"sv,
        "White"sv, "Martin"sv, "Anderson"sv, "Thompson"sv, "Nguyen"sv, "Thomas"sv, "Walker"sv,
        "Harris"sv, "Lee"sv, "Ryan"sv, "Robinson"sv, "Kelly"sv, "King"sv, "Davis"sv, "Wright"sv,
        "Evans"sv, "Roberts"sv, "Green"sv, "Hall"sv, "Wood"sv, "Jackson"sv, "Clarke"sv, "Patel"sv,
        "Khan"sv, "Lewis"sv, "James"sv, "Phillips"sv, "Mason"sv, "Mitchell"sv, "Rose"sv,
        "Davies"sv, "Rodriguez"sv, "Cox"sv, "Alexander"sv, "Garden"sv, "Campbell"sv, "Johnston"sv,
        "Moore"sv, "Smyth"sv, "Neill"sv, "Doherty"sv, "Stewart"sv, "Quinn"sv, "Murphy"sv,
        "Graham"sv, "Mclaughlin"sv, "Hamilton"sv, "Murray"sv, "Hughes"sv, "Robertson"sv,
        "Gallagher"sv, "Reid"sv, "Kennedy"sv, "Morrison"sv, "Young"sv, "Scott"sv, "Watson"sv,
        "Paterson"sv, "Allen"sv, "Fraser"sv, "Gray"sv, "Hunter"sv, "Ross"sv, "Cameron"sv,
        "Henderson"sv, "Bell"sv, "Miller"sv, "Grant"sv, "Black"sv, "Russell"sv, "Burns"sv,
        "Sutherland"sv, "Marshall"sv, "Ferguson"sv, "Gibson"sv, "Duncan"sv, "Baker"sv, "Turner"sv,
        "Edwards"sv, "Collins"sv, "Cook"sv, "Morgan"sv, "Bailey"sv, "Cooper"sv, "Howard"sv,
        "Ward"sv, "Morris"sv, "Hill"sv, "Richardson"sv, "Carter"sv, "Parker"sv, "Price"sv,
        "Bennett"sv, "Griffiths"sv, "Adams"sv, "Shaw"sv, "Holmes"sv, "Chapman"sv, "Webb"sv,
        "Ellis"sv, "Lloyd"sv, "Barnes"sv, "Knight"sv, "Butler"sv, "Barker"sv, "Fisher"sv,
        "Stevens"sv, "Jenkins"sv, "Dixon"sv, "Fletcher"sv, "Harvey"sv, "Pearson"sv, "Foster"sv,
        "Mills"sv, "Hart"sv, "Lawrence"sv, "Gordon"sv, "Palmer"sv, "Payne"sv, "Spencer"sv,
        "Pearce"sv, "Elliott"sv, "Saunders"sv, "Harrison"sv, "Andrews"sv, "Dawson"sv, "Harding"sv,
        "Lambert"sv, "Barrett"sv, "Burgess"sv, "Hudson"sv, "Holland"sv, "Watts"sv, "Walsh"sv,
        "Hayes"sv, "Byrne"sv, "Hogan"sv, "Sullivan"sv, "Brennan"sv, "Doyle"sv, "Lynch"sv,
        "Nolan"sv, "Dunne"sv, "Regan"sv, "Keating"sv, "Costa"sv, "Russo"sv, "Ferrari"sv,
        "Romano"sv, "Esposito"sv, "Bianchi"sv, "Papadopoulos"sv, "Nikolaidis"sv, "Schmidt"sv,
        "Fischer"sv, "Weber"sv, "Wagner"sv, "Becker"sv, "Hoffmann"sv, "Schulz"sv, "Koch"sv,
        "Vogel"sv, "Tran"sv, "Le"sv, "Pham"sv, "Chen"sv, "Wang"sv, "Zhang"sv, "Liu"sv, "Huang"sv,
        "Yang"sv, "Zhao"sv, "Wu"sv, "Kowalski"sv, "Novak"sv, "Horvat"sv, "Kovacs"sv, "Jansen"sv,
        "Visser"sv, "Bakker"sv, "Smit"sv, "Meijer"sv, "Larsen"sv, "Hansen"sv, "Jensen"sv,
        "Nielsen"sv, "Olsen"sv, "Lindqvist"sv, "Berg"sv, "Holt"sv,
    };
    // "Le" and "Wu" are the shortest entries, so code that cuts parts from a surname has to cope
    // with two letters.
    return kItems;
}

// Each handle is one word without spaces or digits, at most 10 characters long ("Terminator"). Two
// of them joined directly reach at most 20.
std::span<const std::string_view> HandleWords() {
    // Case aside, "DarkLord" equals the handles "darklord" and "DARKLORD" that the tests look for,
    // so a drawn handle can match a planted one.
    static constexpr std::string_view kItems[] = {
        "DarkLord"sv, "Phantom"sv, "Shadow"sv, "Viper"sv, "Cobra"sv, "Raven"sv, "Wizard"sv,
        "Warlock"sv, "Sorcerer"sv, "Nomad"sv, "Ranger"sv, "Maverick"sv, "Outlaw"sv, "Bandit"sv,
        "Pirate"sv, "Hacker"sv, "Cracker"sv, "Phreak"sv, "Zorro"sv, "Falcon"sv, "Eagle"sv,
        "Hawk"sv, "Kestrel"sv, "Wolf"sv, "Jackal"sv, "Dingo"sv, "Taipan"sv, "Goanna"sv, "Razor"sv,
        "Blade"sv, "Dagger"sv, "Reaper"sv, "Spectre"sv, "Ghost"sv, "Demon"sv, "Angel"sv,
        "Nightmare"sv, "Thunder"sv, "Lightning"sv, "Storm"sv, "Blizzard"sv, "Cyclone"sv,
        "Vortex"sv, "Nebula"sv, "Quasar"sv, "Pulsar"sv, "Photon"sv, "Neutron"sv, "Cosmic"sv,
        "Galaxy"sv, "Orbit"sv, "Rocket"sv, "Jester"sv, "Joker"sv, "Prankster"sv, "Trickster"sv,
        "Mystic"sv, "Oracle"sv, "Prophet"sv, "Druid"sv, "Paladin"sv, "Knight"sv, "Baron"sv,
        "Duke"sv, "Viking"sv, "Samurai"sv, "Ninja"sv, "Shogun"sv, "Ronin"sv, "Titan"sv, "Atlas"sv,
        "Zeus"sv, "Apollo"sv, "Hermes"sv, "Loki"sv, "Thor"sv, "Odin"sv, "Merlin"sv, "Gandalf"sv,
        "Frodo"sv, "Bilbo"sv, "Sauron"sv, "Vader"sv, "Skywalker"sv, "Starbuck"sv,
        "Maximus"sv, "Gladiator"sv, "Terminator"sv, "Predator"sv, "Alien"sv, "Borg"sv, "Cyborg"sv,
        "Android"sv, "Robot"sv, "Modem"sv, "Baud"sv, "Pixel"sv, "Byte"sv, "Nibble"sv, "Kilobyte"sv,
        "Turbo"sv, "Nitro"sv, "Diesel"sv, "Chrome"sv, "Steel"sv, "Iron"sv, "Titanium"sv,
        "Platinum"sv, "Silver"sv, "Goldie"sv, "Copper"sv, "Rusty"sv, "Sparky"sv, "Flash"sv,
        "Dash"sv, "Blaze"sv, "Inferno"sv, "Phoenix"sv, "Dragon"sv, "Wyvern"sv, "Griffin"sv,
        "Hydra"sv, "Kraken"sv, "Leviathan"sv, "Sphinx"sv, "Pharaoh"sv, "Mummy"sv, "Zombie"sv,
        "Vampire"sv, "Werewolf"sv, "Banshee"sv, "Goblin"sv, "Troll"sv, "Ogre"sv, "Gremlin"sv,
        "Imp"sv, "Pixie"sv,
    };
    // Some words stand inside others: "Titan" in "Titanium" and, case aside, "Borg" in "Cyborg"
    // and "Byte" in "Kilobyte". A search for parts of a handle can therefore link users who drew
    // different words.
    return kItems;
}

// Every entry is a town, a comma, a space and an abbreviation in capitals. The comma is allowed in
// a location but not in a name or handle, so these texts pass the garbage test only as locations.
std::span<const std::string_view> Places() {
    // The longest entry is "Port Macquarie, NSW": 14 characters for the town, 2 for the comma and
    // space and 3 for the abbreviation, 19 in all.
    static constexpr std::string_view kItems[] = {
        "Brisbane, QLD"sv, "Gold Coast, QLD"sv, "Toowoomba, QLD"sv, "Ipswich, QLD"sv,
        "Cairns, QLD"sv, "Townsville, QLD"sv, "Rockhampton, QLD"sv, "Mackay, QLD"sv,
        "Bundaberg, QLD"sv, "Caloundra, QLD"sv, "Noosa Heads, QLD"sv, "Redcliffe, QLD"sv,
        "Logan City, QLD"sv, "Sydney, NSW"sv, "Newcastle, NSW"sv, "Wollongong, NSW"sv,
        "Parramatta, NSW"sv, "Penrith, NSW"sv, "Gosford, NSW"sv, "Wagga Wagga, NSW"sv,
        "Albury, NSW"sv, "Dubbo, NSW"sv, "Orange, NSW"sv, "Bathurst, NSW"sv, "Tamworth, NSW"sv,
        "Lismore, NSW"sv, "Coffs Harbour, NSW"sv, "Port Macquarie, NSW"sv, "Armidale, NSW"sv,
        "Melbourne, VIC"sv, "Geelong, VIC"sv, "Ballarat, VIC"sv, "Bendigo, VIC"sv,
        "Shepparton, VIC"sv, "Mildura, VIC"sv, "Frankston, VIC"sv, "Dandenong, VIC"sv,
        "Warrnambool, VIC"sv, "Traralgon, VIC"sv, "Adelaide, SA"sv, "Mount Gambier, SA"sv,
        "Whyalla, SA"sv, "Port Augusta, SA"sv, "Murray Bridge, SA"sv, "Perth, WA"sv,
        "Fremantle, WA"sv, "Bunbury, WA"sv, "Geraldton, WA"sv, "Kalgoorlie, WA"sv, "Albany, WA"sv,
        "Mandurah, WA"sv, "Hobart, TAS"sv, "Launceston, TAS"sv, "Devonport, TAS"sv,
        "Burnie, TAS"sv, "Darwin, NT"sv, "Alice Springs, NT"sv, "Katherine, NT"sv,
        "Canberra, ACT"sv, "Queanbeyan, NSW"sv, "Auckland, NZ"sv, "Wellington, NZ"sv,
        "Christchurch, NZ"sv, "Dunedin, NZ"sv, "Hamilton, NZ"sv, "London, UK"sv,
        "Manchester, UK"sv, "Leeds, UK"sv, "Glasgow, UK"sv, "Cardiff, UK"sv, "Toronto, ON"sv,
        "Vancouver, BC"sv, "Seattle, WA"sv, "Portland, OR"sv, "Denver, CO"sv, "Austin, TX"sv,
        "Chicago, IL"sv, "Boston, MA"sv,
    };
    // The abbreviation alone does not settle the country: "WA" follows both Perth and Seattle.
    return kItems;
}

// All words are upper-case letters without digits, from "EMU" with 3 characters to "COPROCESSOR"
// with 11.
std::span<const std::string_view> PasswordWords() {
    // With 75 words, bare words must repeat in a large base: 65535 / 75 is more than 873, so at
    // least one word would serve 874 users or more. Users with the same password share its CRC
    // without being a planted group.
    static constexpr std::string_view kItems[] = {
        "KOOKABURRA"sv, "WOMBAT"sv, "PLATYPUS"sv, "KOALA"sv, "EMU"sv, "WALLABY"sv, "DINGO"sv,
        "BILLABONG"sv, "BOOMERANG"sv, "DIDGERIDOO"sv, "VEGEMITE"sv, "LAMINGTON"sv, "PAVLOVA"sv,
        "SECRET"sv, "PASSWORD"sv, "LETMEIN"sv, "DRAGON"sv, "MASTER"sv, "MONKEY"sv, "SHADOW"sv,
        "SUNSHINE"sv, "PRINCESS"sv, "FOOTBALL"sv, "CRICKET"sv, "RUGBY"sv, "FOOTY"sv, "SURFING"sv,
        "BEACH"sv, "SUMMER"sv, "WINTER"sv, "AUTUMN"sv, "SPRING"sv, "RAINBOW"sv, "THUNDER"sv,
        "LIGHTNING"sv, "MODEM"sv, "ZMODEM"sv, "XMODEM"sv, "FIDONET"sv, "ECHOMAIL"sv, "NETMAIL"sv,
        "SYSOP"sv, "CHICKEN"sv, "BANANA"sv, "MANGO"sv, "PINEAPPLE"sv, "CAPSICUM"sv, "PUMPKIN"sv,
        "BEETROOT"sv, "HOLDEN"sv, "FALCON"sv, "COMMODORE"sv, "MONARO"sv, "TORANA"sv, "KINGSWOOD"sv,
        "ATARI"sv, "AMIGA"sv, "SPECTRUM"sv, "TANDY"sv, "APPLE"sv, "COMPAQ"sv, "PENTIUM"sv,
        "TURBO"sv, "COPROCESSOR"sv, "ANSI"sv, "AVATAR"sv, "ORACLE"sv, "PHOENIX"sv, "WIZARD"sv,
        "MERLIN"sv, "GANDALF"sv, "FRODO"sv, "ENTERPRISE"sv, "VOYAGER"sv, "STARWARS"sv,
    };
    // Case aside, a good number of these are in HandleWords() too, such as DRAGON, WIZARD and
    // FRODO, so a handle and a password can be the same word.
    return kItems;
}

// Unlike the name lists, this one has entries of several words, and one entry holds a digit, so
// the letters-and-spaces rule for names does not fit it. The longest entry has 24 characters.
std::span<const std::string_view> Organisations() {
    static constexpr std::string_view kItems[] = {
        "Kestrel Computing"sv, "Queensland Rail"sv, "Brisbane City Council"sv,
        "University of Queensland"sv, "Griffith University"sv, "QUT"sv, "Telecom Australia"sv,
        "Optus"sv, "BHP"sv, "Woolworths"sv, "Coles Myer"sv, "Dick Smith Electronics"sv,
        "Tandy Electronics"sv, "Harvey Norman"sv, "Self employed"sv, "Student"sv, "Retired"sv,
        "Bank of Queensland"sv, "Suncorp"sv, "Westpac"sv, "Commonwealth Bank"sv, "Qantas"sv,
        "Ansett Australia"sv, "Department of Education"sv, "Queensland Health"sv,
        "Amiga Users Group"sv, "PC Users Group QLD"sv, "Fidonet Zone 3"sv, ""sv, ""sv, ""sv, ""sv,
        ""sv, ""sv,
    };
    return kItems;
}

// The street type is shortened without a full stop, to St, Rd, Tce or Dr. No entry has a house
// number, so a caller that wants a full address line has to put one in front.
std::span<const std::string_view> Streets() {
    // "Old Cleveland Rd" is the longest with 16 characters; a three-digit house number and a space
    // bring it to 20.
    static constexpr std::string_view kItems[] = {
        "High St"sv, "George St"sv, "Queen St"sv, "Elizabeth St"sv, "Adelaide St"sv, "Ann St"sv,
        "Wickham Tce"sv, "Logan Rd"sv, "Gympie Rd"sv, "Sandgate Rd"sv, "Old Cleveland Rd"sv,
        "Coronation Dr"sv, "Milton Rd"sv, "Beaudesert Rd"sv, "Ipswich Rd"sv, "Moggill Rd"sv,
        "Kessels Rd"sv, "Mains Rd"sv, "Beenleigh Rd"sv, "Waterworks Rd"sv, "Musgrave Rd"sv,
        "Stanley St"sv, "Vulture St"sv, "Boundary St"sv, "Brunswick St"sv, "James St"sv,
        "Oxford St"sv, "Given Tce"sv, "Latrobe Tce"sv, "Kelvin Grove Rd"sv,
    };
    return kItems;
}

}  // namespace kestrum::demo

/*
 * Fills an empty register with a fixed demo set: six MO rows with one AuthUser login each, the
 * sixteen place kinds of MestoUkusa, one version option, and 30 generated cases for each year from
 * kFirstYear to the current year. SeedDemoData acts only while MO is empty and does every insert
 * in one transaction, so a failure leaves no demo rows behind. Cases come from a seeded generator,
 * so the same draws in the same order give the same cases. Adding, removing or reordering a draw
 * in MakePerson or InsertCase changes every case after it.
 */
#include "demo_seed.h"

#include <array>
#include <cstdint>
#include <string>

#include "platform/format/date_codec.h"
#include "platform/rest/protocol/authentication.h"
#include "utc_clock.h"

namespace {

constexpr int kFirstYear = 2015;
constexpr int kCasesPerYear = 30;
constexpr int64_t kUserGroup = 3;
constexpr int64_t kRoleMO = 1;

struct DemoMO {
  DemoAccount Account;
  std::string_view FullName;
  std::string_view Address;
  std::string_view Region;
  // False for the one entry that gets a login but no cases.
  bool TakesCases;
};

const std::vector<DemoMO>& DemoMOs() {
  static const std::vector<DemoMO> mos{
      {{"ГОРОДСКАЯ БОЛЬНИЦА №1", "ГБ1", "GB1PASS"}, "ГБУЗ ГОРОДСКАЯ БОЛЬНИЦА №1",
       "Г. ЗАРЕЧНЫЙ, УЛ. ЛЕНИНА, 12", "ГОРОДСКОЙ ОКРУГ", true},
      {{"ЦРБ ЗАРЕЧНАЯ", "ЗАРЕЧНАЯ", "ZARECH24"}, "ГБУЗ ЗАРЕЧНАЯ ЦЕНТРАЛЬНАЯ РАЙОННАЯ БОЛЬНИЦА",
       "С. ЗАРЕЧЬЕ, УЛ. СОВЕТСКАЯ, 3", "ЗАРЕЧНЫЙ", true},
      {{"ЦРБ ЛЕСНАЯ", "ЛЕСНАЯ", "LESNAYA7"}, "ГБУЗ ЛЕСНАЯ ЦЕНТРАЛЬНАЯ РАЙОННАЯ БОЛЬНИЦА",
       "П. ЛЕСНОЙ, УЛ. МИРА, 45", "ЛЕСНОЙ", true},
      {{"ДЕТСКАЯ ПОЛИКЛИНИКА №2", "ДП2", "DP2KIDS"}, "ГБУЗ ДЕТСКАЯ ГОРОДСКАЯ ПОЛИКЛИНИКА №2",
       "Г. ЗАРЕЧНЫЙ, УЛ. ГАГАРИНА, 8", "ГОРОДСКОЙ ОКРУГ", true},
      {{"ФАП ИВАНОВКА", "IVANOVKA", "FAP2020"}, "ФЕЛЬДШЕРСКО-АКУШЕРСКИЙ ПУНКТ С. ИВАНОВКА",
       "С. ИВАНОВКА, УЛ. САДОВАЯ, 1", "ПРИОЗЕРНЫЙ", true},
      {{"ДЕПАРТАМЕНТ ЗДРАВООХРАНЕНИЯ", "ДЗО", "DZO2024"}, "ДЕПАРТАМЕНТ ЗДРАВООХРАНЕНИЯ ОБЛАСТИ",
       "Г. ЗАРЕЧНЫЙ, ПЛ. СВОБОДЫ, 1", "ГОРОДСКОЙ ОКРУГ", false},
  };
  return mos;
}

// Which address fields a case of this place kind fills: Flat fills street, house and flat; House
// fills street and house; Street fills the street only; None fills none.
enum class Address { Flat, House, Street, None };

struct PlaceKind {
  std::string_view Name;
  Address Fields;
  // Relative frequency in PickPlaceKind; the weights add up to 86.
  int Weight;
};

// In table order: the kind's ID is its position + 1.
constexpr std::array<PlaceKind, 16> kPlaceKinds{{
    {"ЖИЛОЙ ДОМ, КВАРТИРА", Address::Flat, 3},
    {"ПРИДОМОВАЯ ТЕРРИТОРИЯ МНОГОКВАРТИРНОГО ДОМА", Address::Flat, 5},
    {"ГОРОДСКОЙ ПАРК, СКВЕР", Address::Street, 6},
    {"УЛИЦА НАСЕЛЕННОГО ПУНКТА", Address::Street, 4},
    {"ОБЩЕЖИТИЕ", Address::Flat, 1},
    {"СЛУЖЕБНОЕ ПОМЕЩЕНИЕ", Address::Flat, 1},
    {"ЛЕС", Address::None, 20},
    {"САДОВЫЙ УЧАСТОК, ДАЧА", Address::House, 18},
    {"ЛУГ, ПОЛЕ", Address::None, 6},
    {"БЕРЕГ ВОДОЕМА", Address::None, 6},
    {"КЛАДБИЩЕ", Address::Street, 3},
    {"ТЕРРИТОРИЯ ПРЕДПРИЯТИЯ", Address::Street, 2},
    {"ДЕТСКИЙ ОЗДОРОВИТЕЛЬНЫЙ ЛАГЕРЬ", Address::Street, 3},
    {"БАЗА ОТДЫХА", Address::Street, 4},
    {"ОБОЧИНА ДОРОГИ", Address::Street, 2},
    {"ТЕРРИТОРИЯ УЧЕБНОГО ЗАВЕДЕНИЯ", Address::Street, 2},
}};

constexpr std::string_view kSurnames[] = {
    "ИВАНОВ", "ПЕТРОВ", "СИДОРОВ", "СМИРНОВ", "КУЗНЕЦОВ", "ПОПОВ", "ВАСИЛЬЕВ", "СОКОЛОВ", "МИХАЙЛОВ",
    "НОВИКОВ", "ФЕДОРОВ", "МОРОЗОВ", "ВОЛКОВ", "АЛЕКСЕЕВ", "ЛЕБЕДЕВ", "СЕМЕНОВ", "ЕГОРОВ", "ПАВЛОВ",
    "КОЗЛОВ", "СТЕПАНОВ", "НИКОЛАЕВ", "ОРЛОВ", "АНДРЕЕВ", "МАКАРОВ", "НИКИТИН", "ЗАХАРОВ"};
constexpr std::string_view kMaleNames[] = {"АЛЕКСАНДР", "СЕРГЕЙ", "ДМИТРИЙ", "АНДРЕЙ", "АЛЕКСЕЙ",
                                           "МАКСИМ",    "ИВАН",   "НИКОЛАЙ", "ВЛАДИМИР", "ПАВЕЛ",
                                           "МИХАИЛ",    "ЕВГЕНИЙ", "АРТЕМ",  "ВИКТОР",  "ЮРИЙ"};
constexpr std::string_view kFemaleNames[] = {"ЕЛЕНА",    "ОЛЬГА",  "НАТАЛЬЯ", "ТАТЬЯНА",   "ИРИНА",
                                             "СВЕТЛАНА", "МАРИЯ",  "АННА",    "ЕКАТЕРИНА", "ЮЛИЯ",
                                             "ГАЛИНА",   "ЛЮДМИЛА", "ДАРЬЯ",  "ВАЛЕНТИНА"};
// Patronymic stems with the male and the female ending.
constexpr std::pair<std::string_view, std::string_view> kPatronymics[] = {
    {"АЛЕКСАНДРОВИЧ", "АЛЕКСАНДРОВНА"}, {"СЕРГЕЕВИЧ", "СЕРГЕЕВНА"},   {"ДМИТРИЕВИЧ", "ДМИТРИЕВНА"},
    {"АНДРЕЕВИЧ", "АНДРЕЕВНА"},         {"ИВАНОВИЧ", "ИВАНОВНА"},     {"НИКОЛАЕВИЧ", "НИКОЛАЕВНА"},
    {"ВЛАДИМИРОВИЧ", "ВЛАДИМИРОВНА"},   {"ПАВЛОВИЧ", "ПАВЛОВНА"},     {"МИХАЙЛОВИЧ", "МИХАЙЛОВНА"},
    {"ВИКТОРОВИЧ", "ВИКТОРОВНА"},       {"ЮРЬЕВИЧ", "ЮРЬЕВНА"},       {"ПЕТРОВИЧ", "ПЕТРОВНА"}};
// Districts with the localities in them; a few districts also come in variant spellings.
struct District {
  std::string_view Name;
  std::array<std::string_view, 3> Localities;
};
constexpr District kDistricts[] = {
    {"ЗАРЕЧНЫЙ", {"ЗАРЕЧЬЕ", "ЛУГОВОЕ", "КРАСНЫЙ ЯР"}},
    {"ЛЕСНОЙ", {"ЛЕСНОЙ", "СОСНОВКА", "БЕРЕЗОВКА"}},
    {"ПРИОЗЕРНЫЙ", {"ИВАНОВКА", "ОЗЕРНОЕ", "ПРИОЗЕРЬЕ"}},
    {"СЕВЕРНЫЙ", {"СЕВЕРНОЕ", "ПОДГОРНОЕ", "ЯГОДНОЕ"}},
    {"ЗАРЕЧНЫЙ Г.", {"ЗАРЕЧНЫЙ", "ЗАРЕЧНЫЙ", "ЗАРЕЧНЫЙ"}},
};
// Stands in for the district name in about one case in ten.
constexpr std::string_view kDistrictVariants[] = {"ЗАРЕЧНЫЙ Р-Н", "ЛЕСНОЙ РАЙОН", " ПРИОЗЕРНЫЙ"};
constexpr std::string_view kStreets[] = {"ЛЕНИНА", "СОВЕТСКАЯ", "МИРА", "САДОВАЯ", "ЛЕСНАЯ",
                                         "ПОБЕДЫ", "ГАГАРИНА", "МОЛОДЕЖНАЯ", "ЦЕНТРАЛЬНАЯ", "НАБЕРЕЖНАЯ"};
constexpr std::string_view kBodyParts[] = {"ГОЛЕНЬ", "БЕДРО", "ЖИВОТ", "СПИНА", "ПЛЕЧО", "ШЕЯ",
                                           "ГОЛОВА", "ПОДМЫШЕЧНАЯ ОБЛАСТЬ", "ПАХ", "РУКА", "ГРУДЬ"};
constexpr std::string_view kGardenNames[] = {"СНТ РОМАШКА", "СНТ БЕРЕЗКА", "ДНТ ЛЕСНАЯ ПОЛЯНА", "СНТ РАССВЕТ"};
// The empty entry gives one in five nature cases no place name.
constexpr std::string_view kNatureNames[] = {"ЛЕСНОЙ МАССИВ", "СОСНОВЫЙ БОР", "РЕКА ЗАРЕЧНАЯ", "ОЗЕРО ГЛУБОКОЕ", ""};
constexpr std::string_view kComments[] = {"КЛЕЩ УДАЛЕН САМОСТОЯТЕЛЬНО", "ПОВТОРНЫЙ УКУС", "НАПРАВЛЕН К ИНФЕКЦИОНИСТУ"};

// A small deterministic generator, so that every demo database holds the same cases.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint32_t Next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    // A 64-bit linear congruential step; the value returned is the top 31 bits of the new state.
    return static_cast<uint32_t>(state_ >> 33);
  }
  // bound must be positive; Below(100) gives 0 to 99.
  int Below(int bound) { return static_cast<int>(Next() % static_cast<uint32_t>(bound)); }
  // True for 20 of the 100 values of Below(100) when percent is 20.
  bool Chance(int percent) { return Below(100) < percent; }
  template <typename T, size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Below(static_cast<int>(N))];
  }
  template <typename T, size_t N>
  const T& Pick(const std::array<T, N>& items) {
    return items[static_cast<size_t>(Below(static_cast<int>(N)))];
  }

 private:
  uint64_t state_;
};

struct Person {
  std::string Fam, Im, Ot, Sex;
  // A day number, as DateToDays returns it, held as a double for DateTimeToIso.
  double Dr = 0;
};

std::string_view Flag(bool yes) { return yes ? "Д" : "Н"; }

Person MakePerson(Random& random, int year) {
  Person person;
  const bool male = random.Chance(50);
  const auto& patronymic = random.Pick(kPatronymics);
  // A female surname gets "А" appended to the listed form.
  person.Fam = std::string(random.Pick(kSurnames)) + (male ? "" : "А");
  person.Im = std::string(male ? random.Pick(kMaleNames) : random.Pick(kFemaleNames));
  person.Ot = std::string(male ? patronymic.first : patronymic.second);
  person.Sex = male ? "М" : "Ж";
  // The birth year is drawn from year-80 to year-1, so for 2020 it falls between 1940 and 2019.
  // Days 1 to 28 are valid in every month.
  const int birthYear = year - 1 - random.Below(80);
  person.Dr = static_cast<double>(DateToDays(birthYear, 1 + random.Below(12), 1 + random.Below(28)));
  return person;
}

int PickPlaceKind(Random& random) {
  int total = 0;
  for (const PlaceKind& kind : kPlaceKinds) total += kind.Weight;
  // Walks the cumulative weights. For example, pick 40 falls to 20 after the first six kinds,
  // reaches 0 at kind 7, and goes below 0 at kind 8, so the result is 8; kind 7 covers picks 20 to
  // 39.
  int pick = random.Below(total);
  for (size_t i = 0; i < kPlaceKinds.size(); ++i) {
    pick -= kPlaceKinds[i].Weight;
    if (pick < 0) return static_cast<int>(i) + 1;
  }
  return 7;
}

// The fraction of the day is the minutes over 1440: day 100 at 12:00 gives 100.5.
double AtTime(int64_t day, int hour, int minute) { return static_cast<double>(day) + (hour * 60 + minute) / 1440.0; }

void InsertCase(Statement& insert, Random& random, const Person& person, int64_t moId, int64_t day,
                int64_t latestDay) {
  // One attack in five carries its date only, with no time of day.
  const double napad = random.Chance(20) ? static_cast<double>(day) : AtTime(day, 8 + random.Below(12), random.Below(60));
  // The visit is on the same day in 60% of cases, otherwise 1 to 3 days later. It is clamped to
  // latestDay so that no visit lies in the future.
  const int64_t visitDay = std::min<int64_t>(day + (random.Chance(60) ? 0 : 1 + random.Below(3)), latestDay);
  // The tick comes out at the visit, or by the person's own hand within hours of the attack.
  const double atVisit = AtTime(visitDay, 9 + random.Below(9), random.Below(60));
  // Chance(70) is drawn whatever the time comparison gives. The visit time is used only when it
  // comes after the attack; otherwise removal is 10 to 189 minutes after the attack.
  const double izvl = random.Chance(70) && atVisit > napad ? atVisit : napad + (10 + random.Below(180)) / 1440.0;
  const double immunog = random.Chance(40) ? static_cast<double>(visitDay) : 0;
  // 0 marks no date. A vaccination lies 400 to 1899 days before the visit.
  const double vakzin = random.Chance(12) ? static_cast<double>(visitDay - 400 - random.Below(1500)) : 0;
  const bool ifaKlesh = random.Chance(50);
  const bool pcrKlesh = random.Chance(30);
  // The tick-borne disease flags at 879 to 882 can be set only for a tested tick.
  const bool tickTested = ifaKlesh || pcrKlesh;
  const bool ifaHuman = random.Chance(15);
  const bool pcrHuman = random.Chance(8);
  const int kind = PickPlaceKind(random);
  const Address fields = kPlaceKinds[static_cast<size_t>(kind - 1)].Fields;
  const District& district = random.Pick(kDistricts);
  const std::string_view region = random.Chance(10) ? random.Pick(kDistrictVariants) : district.Name;
  std::string_view placeName;
  if (kind == 8) placeName = random.Pick(kGardenNames);
  if (kind == 7 || kind == 9 || kind == 10) placeName = random.Pick(kNatureNames);

  // Created on the visit day between 09:00 and 16:59.
  const double created = AtTime(visitDay, 9 + random.Below(8), random.Below(60));
  const double modified = random.Chance(25) ? created + 1 + random.Below(20) : created;
  int index = 1;
  // The binding order must match the 35 columns of the INSERT at 957. Bind copies each text, so
  // the temporaries from DateTimeToIso and to_string may go at once.
  auto text = [&](std::string_view value) { insert.Bind(index++, value); };
  insert.Bind(index++, DateTimeToTimeLog(std::min(modified, static_cast<double>(latestDay) + 0.99)));
  insert.Bind(index++, DateTimeToTimeLog(created));
  text(person.Fam);
  text(person.Im);
  text(person.Ot);
  text(person.Sex);
  text(DateTimeToIso(person.Dr));
  insert.Bind(index++, moId);
  // Children stays empty in every demo case.
  text("");
  text(DateTimeToIso(napad));
  text(DateTimeToIso(static_cast<double>(visitDay)));
  text(DateTimeToIso(izvl));
  text(DateTimeToIso(immunog));
  text(DateTimeToIso(vakzin));
  text(Flag(ifaKlesh));
  text(Flag(pcrKlesh));
  text(Flag(ifaHuman));
  text(Flag(pcrHuman));
  text(Flag(tickTested && random.Chance(8)));
  text(Flag(tickTested && random.Chance(15)));
  text(Flag(tickTested && random.Chance(3)));
  text(Flag(tickTested && random.Chance(3)));
  text(Flag(random.Chance(2)));
  text(Flag(random.Chance(3)));
  text(Flag(random.Chance(1)));
  text(Flag(random.Chance(1)));
  insert.Bind(index++, int64_t{kind});
  text(placeName);
  text(region);
  text(random.Pick(district.Localities));
  text(fields != Address::None ? random.Pick(kStreets) : "");
  text(fields == Address::Flat || fields == Address::House ? std::to_string(1 + random.Below(120)) : "");
  text(fields == Address::Flat ? std::to_string(1 + random.Below(200)) : "");
  text(random.Pick(kBodyParts));
  text(random.Chance(10) ? random.Pick(kComments) : "");
  insert.Step();
  // Reset also clears the bindings, so the next case binds all 35 values again.
  insert.Reset();
}

void InsertMOsAndUsers(Database& db, std::vector<int64_t>& caseMOs) {
  Statement mo = db.Prepare("INSERT INTO MO (Name,FullName,Address,Region,Login,Actual) VALUES (?,?,?,?,?,1)");
  Statement user = db.Prepare(
      "INSERT INTO AuthUser (LogonName,DisplayName,PasswordHashHexa,GroupRights,MO,Role,MOReadOnly,DateB,DateE) "
      "VALUES (?,?,?,?,?,?,0,'2014-01-01','')");
  for (const DemoMO& entry : DemoMOs()) {
    mo.Bind(1, entry.Account.MOName);
    mo.Bind(2, entry.FullName);
    mo.Bind(3, entry.Address);
    mo.Bind(4, entry.Region);
    mo.Bind(5, entry.Account.Login);
    mo.Step();
    mo.Reset();
    // Read right after the MO insert, before the user insert replaces the last row id.
    const int64_t moId = db.LastInsertRowId();
    if (entry.TakesCases) caseMOs.push_back(moId);
    user.Bind(1, entry.Account.Login);
    user.Bind(2, entry.Account.MOName);
    // The password is stored only as the hash from PasswordHashHexa.
    user.Bind(3, protocol::PasswordHashHexa(entry.Account.Password));
    user.Bind(4, kUserGroup);
    user.Bind(5, moId);
    user.Bind(6, kRoleMO);
    user.Step();
    user.Reset();
  }
}

}  // namespace

const std::vector<DemoAccount>& DemoAccounts() {
  static const std::vector<DemoAccount> accounts = [] {
    std::vector<DemoAccount> list;
    // Same entries in the same order as DemoMOs.
    for (const DemoMO& mo : DemoMOs()) list.push_back(mo.Account);
    return list;
  }();
  return accounts;
}

bool SeedDemoData(Database& db) {
  Statement count = db.Prepare("SELECT count(*) FROM MO");
  count.Step();
  // Returns false with no changes as soon as any MO row exists. The count is taken outside the
  // transaction.
  if (count.ColumnInteger(0) > 0) return false;

  InTransaction(db, [&] {
    std::vector<int64_t> caseMOs;
    InsertMOsAndUsers(db, caseMOs);

    Statement kind = db.Prepare("INSERT INTO MestoUkusa (ID,Name) VALUES (?,?)");
    for (size_t i = 0; i < kPlaceKinds.size(); ++i) {
      kind.Bind(1, static_cast<int64_t>(i + 1));
      kind.Bind(2, kPlaceKinds[i].Name);
      kind.Step();
      kind.Reset();
    }

    Statement option = db.Prepare("INSERT INTO Options (MO,Name,Value) VALUES (0,'version','1.8')");
    option.Step();

    Statement insert = db.Prepare(
        "INSERT INTO Recs (Modified,Created,Fam,Im,Ot,Sex,Dr,MO,Children,DateNapad,DateObr,DateIzvl,"
        "DateImmunog,DateVakzin,LabIFAKlesh,LabPCRKlesh,LabIFAHuman,LabPCRHuman,ZabolKVEKlesh,ZabolKBKlesh,"
        "ZabolMEKlesh,ZabolGAKlesh,ZabolKVE,ZabolKB,ZabolME,ZabolGA,MestoUkusa,MestoName,UkusRegion,"
        "UkusLocality,UkusStreet,UkusHouse,UkusFlat,OblUkusa,Comment) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // A fixed seed, so every run draws the same sequence.
    Random random(20150401);
    const DateTimeParts today = UtcNowParts();
    // Today comes from the UTC clock, so the number of seasons and how far the last season runs
    // depend on the day of seeding.
    const int64_t todayDay = DateToDays(today.Year, today.Month, today.Day);
    std::vector<Person> earlier;
    for (int year = kFirstYear; year <= today.Year; ++year) {
      const int64_t seasonStart = DateToDays(year, 4, 1);
      // The season of the current year is cut off at today.
      const int64_t seasonEnd = std::min(DateToDays(year, 9, 30), todayDay);
      // Before April 1 of the current year, that year's cases spread from January 1 up to today.
      const int64_t first = seasonStart <= seasonEnd ? seasonStart : DateToDays(year, 1, 1);
      if (first > seasonEnd) continue;
      for (int i = 0; i < kCasesPerYear; ++i) {
        // Bites peak in May and June: the earlier half of the season is drawn twice as often.
        const int64_t span = seasonEnd - first + 1;
        // Over a full season, span is 183. In 66% of cases the draw is Below(92) and lands in the
        // first 92 days; otherwise it is Below(183).
        const int64_t day = first + (random.Chance(66) ? random.Below(static_cast<int>((span + 1) / 2))
                                                       : random.Below(static_cast<int>(span)));
        // Some persons come back in a later case, as the duplicate check of the exports expects.
        const Person person = !earlier.empty() && random.Chance(5) ? earlier[static_cast<size_t>(random.Below(
                                                                         static_cast<int>(earlier.size())))]
                                                                   : MakePerson(random, year);
        earlier.push_back(person);
        // The MO is drawn uniformly from the five entries that take cases, so caseMOs is never
        // empty here.
        InsertCase(insert, random, person, caseMOs[static_cast<size_t>(random.Below(static_cast<int>(caseMOs.size())))],
                   day, todayDay);
      }
    }
  });
  return true;
}

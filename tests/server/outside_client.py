"""Talks to kinfolds-server knowing only protocol.desc and the content tables. Usage: outside_client.py BUILD_DIR

SERVER_KILLS=N sets how often the test of many players kills the server (3 by default)."""
import contextlib
import csv
import faulthandler
import os
import random
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from pathlib import Path

import grpc
from google.protobuf import descriptor_pb2, descriptor_pool, message_factory

BUILD = Path(sys.argv.pop(1))
COINS, GEMS, HERO_XP, GLOVES = 160001, 160002, 160003, 200013
POOL = descriptor_pool.DescriptorPool()
for schema in descriptor_pb2.FileDescriptorSet.FromString((BUILD / "protocol.desc").read_bytes()).file:
    POOL.Add(schema)
FACTORY = message_factory.MessageFactory(POOL)


def message(full_name, **fields):
    return FACTORY.GetPrototype(POOL.FindMessageTypeByName(full_name))(**fields)


def row(table, row_id):
    with open(BUILD / f"share/data/tables/{table}.csv", encoding="utf-8") as file:
        return next(each for each in csv.DictReader(file) if each["id"] == str(row_id))


class Client:
    """A player; the first of a server starts it, and the others given it share it."""

    def __init__(self, folder, host=None, open_files=None, address=None):
        self.folder = folder
        self.host = host or self
        self.open_files = open_files
        if address:
            self.connect(address)
        elif host is None:
            self.start_server()
        self.account = self.call("AuthService", "init", message("google.protobuf.Empty"))
        token = self.call("AuthService", "login", self.account).token
        session = self.call("GameService", "startSession", message("google.protobuf.Empty"), f"Bearer {token}")
        self.authorization = f"Session {self.account.id} {session.sessionToken}"
        self.packet_id = session.nextPacketId

    def start_server(self):
        # A limit set by prlimit, not in the child before it runs the server: Python forks for that, and a fork of a
        # process whose gRPC threads are busy waits for them without end.
        limit = ["prlimit", f"--nofile={self.open_files}:{self.open_files}"] if self.open_files else []
        self.server = subprocess.Popen([*limit, BUILD / "bin/kinfolds-server", "--data-dir", self.folder,
                                        "--listen", "127.0.0.1:0"], stdout=subprocess.PIPE, text=True)
        self.connect(self.server.stdout.readline().removeprefix("listening on ").strip())

    def connect(self, address):
        self.address = address
        self.channel = grpc.insecure_channel(address, [("grpc.enable_http_proxy", 0), ("grpc.use_local_subchannel_pool", 1)])

    def stop_server(self):
        self.channel.close()
        self.server.terminate()
        self.server.communicate()

    def call(self, service, name, request, authorization=""):
        method = POOL.FindServiceByName(f"velmora.quastel.rpc.{service}").FindMethodByName(name)
        reply = message(method.output_type.full_name)
        send = self.host.channel.unary_unary(f"/velmora.quastel.rpc.{service}/{name}")
        reply.ParseFromString(send(request.SerializeToString(), timeout=60, metadata=[("authorization", authorization)]))
        return reply

    def act(self, name, request_type, **fields):
        answer = self.send([(name, request_type, fields)])
        self.packet_id = answer.nextPacketId
        reply = message(answer.actions[0].response.TypeName())
        answer.actions[0].response.Unpack(reply)
        return reply

    def send(self, actions, packet_id=None):
        packet = message("velmora.quastel.rpc.PacketRequest", packetId=self.packet_id if packet_id is None else packet_id)
        for name, request_type, fields in actions:
            packet.actions.add(name=name).args.Pack(message(f"velmora.kinfolds.rpc.{request_type}", **fields))
        return self.call("GameService", "execute", packet, self.authorization)

    def wallet(self):
        return dict(self.act("game/bootstrap", "game.BootstrapRequest").profile.fungibles)

    def collect(self, currencies):
        return self.act("mission/collect", "cheats.AddCurrenciesCheatRequest", currencies=currencies)


class OutsideClient(unittest.TestCase):
    def setUp(self):
        self.client = Client(self.enterContext(tempfile.TemporaryDirectory()))
        self.addCleanup(self.client.stop_server)

    def test_plays_the_first_minutes(self):
        client = self.client
        client.act("campaign/getAll", "campaigns.GetAllRequest")
        client.act("secondaryloops/list", "secondaryLoops.ListRequest")
        hero = client.act("heroes/getWithGear", "heroes.getWithGearRequest").heroes[0].hero
        self.assertEqual(len(client.act("mainloop/get", "mainLoop.GetRequest").mainLoop.alliesBattleSlots), 1)
        client.act("gear/getAll", "gear.GetAllRequest")
        shop = next(each for each in client.act("shops/getAll", "shops.GetAllRequest").shops if each.contentId == 500002)

        before = client.wallet()
        client.collect({COINS: 100000, GEMS: 5000})
        expected = {**before, COINS: before[COINS] + 100000, GEMS: before[GEMS] + 5000}
        offer = shop.items[0]
        currency, column = (GEMS, "priceHC") if offer.priceInHC else (COINS, "priceSC")
        expected[currency] -= int(row("normalShopItem", offer.contentId)[column])
        bought = client.act("shops/purchaseNormalItem", "shops.PurchaseItemRequest", shopId=shop.contentId, slot=0)
        self.assertIn(offer.currencyContentId, bought.rewards.nonFungible)
        self.assertEqual(client.wallet(), expected)

        self.assertEqual(client.act("heroes/levelUp", "heroes.LevelUpRequest", heroInstanceId=hero.instanceId).hero.level, 2)
        coins, xp = row("scVariables", 750001), row("xpVariables", 1050001)
        expected[COINS] -= int(int(coins["baseValue"]) * (float(coins["scMult"]) + 1))
        expected[HERO_XP] -= int(int(xp["baseValue"]) * float(xp["xpMult"]) * 2)
        self.assertEqual(client.wallet(), expected)

    def test_answers_a_refusal_after_long_replies_and_again_under_its_id(self):
        client = self.client
        client.collect({GLOVES: 300})
        actions = [("mission/collect", "cheats.AddCurrenciesCheatRequest", {"currencies": {COINS: 5}}),
                   ("gear/getAll", "gear.GetAllRequest", {}),
                   ("heroes/levelUp", "heroes.LevelUpRequest", {"heroInstanceId": "nobody"})]
        first_id, partials = client.packet_id, []
        for _ in range(2):
            with self.assertRaises(grpc.RpcError) as refusal:
                client.send(actions, first_id)
            self.assertEqual(refusal.exception.code(), grpc.StatusCode.FAILED_PRECONDITION)
            details = dict(refusal.exception.trailing_metadata())["grpc-status-details-bin"]
            partial = message("velmora.quastel.rpc.PacketResponse")
            message("google.rpc.Status").FromString(details).details[0].Unpack(partial)
            partials.append(partial)
        self.assertEqual(partials[0], partials[1])
        self.assertEqual((len(partials[0].actions), partials[0].nextPacketId), (1, first_id + 1))

    def test_applies_copies_sent_at_once_once_and_refuses_those_beyond_one_waiting(self):
        # Replies of megabytes, so that the copies come while the first is at work.
        client = self.client
        client.collect({GLOVES: 300})
        coins = client.wallet()[COINS]
        gear = len(client.act("gear/getAll", "gear.GetAllRequest").SerializeToString())
        packet = message("velmora.quastel.rpc.PacketRequest", packetId=client.packet_id)
        packet.actions.add(name="mission/collect").args.Pack(
            message("velmora.kinfolds.rpc.cheats.AddCurrenciesCheatRequest", currencies={COINS: 1}))
        for _ in range(2_500_000 // gear):
            packet.actions.add(name="gear/getAll").args.Pack(message("velmora.kinfolds.rpc.gear.GetAllRequest"))
        send = client.channel.unary_unary("/velmora.quastel.rpc.GameService/execute")
        copies = [send.future(packet.SerializeToString(), timeout=60, metadata=[("authorization", client.authorization)])
                  for _ in range(100)]
        replies, refused = set(), 0
        for copy in copies:
            try:
                replies.add(copy.result())
            except grpc.RpcError as refusal:
                self.assertEqual(refusal.code(), grpc.StatusCode.RESOURCE_EXHAUSTED)
                refused += 1
        self.assertEqual((len(replies), refused > 0), (1, True))
        client.packet_id += 1
        self.assertEqual(client.wallet()[COINS], coins + 1)

    def test_refuses_a_forged_token_and_a_second_server(self):
        with self.assertRaises(grpc.RpcError) as refusal:
            self.client.call("GameService", "startSession", message("google.protobuf.Empty"), "Bearer forged")
        self.assertEqual(refusal.exception.code(), grpc.StatusCode.UNAUTHENTICATED)
        second = subprocess.run(self.client.server.args, capture_output=True, text=True, timeout=60, check=False)
        self.assertEqual((second.returncode, second.stderr.count("\n")), (1, 1))

    def test_takes_the_login_and_the_session_of_before_a_restart(self):
        client = self.client
        token = client.call("AuthService", "login", client.account).token
        coins = client.wallet()[COINS]
        client.stop_server()
        client.start_server()
        client.collect({COINS: 1})
        self.assertEqual(client.wallet()[COINS], coins + 1)
        session = client.call("GameService", "startSession", message("google.protobuf.Empty"), f"Bearer {token}")
        self.assertGreater(session.sessionId, 0)

    def test_limits_the_accounts_that_one_address_makes(self):
        for _ in range(19):
            self.client.call("AuthService", "init", message("google.protobuf.Empty"))
        with self.assertRaises(grpc.RpcError) as refusal:
            self.client.call("AuthService", "init", message("google.protobuf.Empty"))
        self.assertEqual(refusal.exception.code(), grpc.StatusCode.RESOURCE_EXHAUSTED)

    def test_keeps_what_it_acknowledged_to_many_players_when_killed_under_load(self):
        host, chance = self.client, random.Random(2)
        players = [host] + [Client(host.folder, host) for _ in range(7)]
        expected = [player.wallet()[COINS] for player in players]
        first = sum(expected)

        def play(number):
            try:
                while True:
                    players[number].collect({COINS: 1})
                    expected[number] += 1
            except grpc.RpcError:
                pass

        kills = int(os.environ.get("SERVER_KILLS", "3"))
        for kill in range(kills):
            threads = [threading.Thread(target=play, args=(number,)) for number in range(len(players))]
            for thread in threads:
                thread.start()
            time.sleep(chance.uniform(0.2, 1.0))
            host.server.kill()
            for thread in threads:
                thread.join()
            host.stop_server()
            with contextlib.closing(sqlite3.connect(Path(host.folder) / "server.db")) as database:
                self.assertEqual(database.execute("PRAGMA integrity_check").fetchall(), [("ok",)], f"kill {kill}")
            host.start_server()
            for number, player in enumerate(players):
                player.collect({COINS: 1})  # The unanswered packet again, under its old id.
                expected[number] += 1
            self.assertEqual([player.wallet()[COINS] for player in players], expected, f"kill {kill}")
        print(f"\n{kills} kills, {sum(expected) - first} packets acknowledged, none lost or doubled", file=sys.stderr)

    def test_loses_and_doubles_nothing_when_killed(self):
        client, chance = self.client, random.Random(1)
        expected = client.wallet()[COINS]
        for _ in range(100):
            threading.Timer(chance.uniform(0.005, 0.03), client.server.kill).start()
            with self.assertRaises(grpc.RpcError):
                for _ in range(100000):
                    client.collect({COINS: 1})
                    expected += 1
            client.stop_server()
            client.start_server()
            client.collect({COINS: 1})  # The unanswered packet again, under its old id.
            expected += 1
            self.assertEqual(client.wallet()[COINS], expected)


def storm(address, count, sources):
    """Opens `count` idle connections to the address from as many loopback addresses, and answers them."""
    host, port = address.rsplit(":", 1)
    connections = []
    for number in range(count):
        connection = socket.socket()
        connection.bind((f"127.0.0.{2 + number % sources}", 0))
        connection.setblocking(False)
        connection.connect_ex((host, int(port)))
        connections.append(connection)
    return connections


def served_within(seconds, connect):
    """Connects as a player would: a connection refused while the server is still closing the storm's is tried again."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            return connect()
        except grpc.RpcError as error:
            if error.code() != grpc.StatusCode.UNAVAILABLE or time.monotonic() > deadline:
                raise
            time.sleep(0.1)


class CrowdedServer(unittest.TestCase):
    """A server whose open files are few, so that it cannot raise its limit, under storms of idle connections."""

    OPEN_FILES = 256

    def test_serves_new_players_once_a_storm_that_used_up_its_open_files_ends(self):
        # From one host, and from more hosts than the server has files for, each held long enough to be accepted.
        for sources in (1, 16):
            with self.subTest(sources=sources):
                folder = self.enterContext(tempfile.TemporaryDirectory())
                player = Client(folder, open_files=self.OPEN_FILES)
                self.addCleanup(player.stop_server)
                coins = player.wallet()[COINS]
                connections = storm(player.address, self.OPEN_FILES + 100, sources)
                time.sleep(2)
                for connection in connections:
                    connection.close()
                newcomer = served_within(10, lambda: Client(folder, address=player.address))
                self.addCleanup(newcomer.channel.close)
                self.assertIn(COINS, newcomer.wallet())
                player.collect({COINS: 1})
                self.assertEqual(player.wallet()[COINS], coins + 1)


if __name__ == "__main__":
    # A call that never ends shows where it waits before the test's time runs out.
    faulthandler.dump_traceback_later(540, exit=True)
    unittest.main()

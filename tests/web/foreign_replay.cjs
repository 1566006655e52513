// A replay address of another site is refused before anything runs: the page fetches nothing
// from there and says it failed.
"use strict";

const { run, check } = require("./runner.cjs");

run("a replay script of another site", async ({ open }) => {
  const elsewhere = "http://elsewhere.invalid/garden.replay";
  const page = await open(null);
  const asked = [];
  page.page.on("request", (request) => asked.push(request.url()));
  await page.open("?replay=" + encodeURIComponent(elsewhere));
  await page.until("the page to fail", () => window.garden.state === "failed");
  const errors = (await page.status()).errors;
  check(errors.some((line) => line.includes("another site")), `the page did not say why: ${JSON.stringify(errors)}`);
  check(!asked.some((url) => url.startsWith("http://elsewhere.invalid")), `the page asked ${elsewhere}`);
  console.log(`?replay=${elsewhere}: refused (${errors.find((line) => line.includes("another site"))}), nothing fetched from there`);
});
